#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "rules/rules.h"

namespace rivlet::rules {

// How the Model 100 stores a program: each keyword as one byte from 0x80 on, the rest of the
// line as typed. LIST writes a token byte out as its keyword, but inside strings, remarks and
// data items, where every byte stands for itself.

inline constexpr unsigned char kFirstToken = 0x80;

/// The keyword of each token byte, from 0x80 to 0xFE, in byte order.
inline constexpr auto kTokenKeywords = std::to_array<std::string_view>({
    // clang-format off
    "END", "FOR", "NEXT", "DATA", "INPUT", "DIM", "READ", "LET",  // 80
    "GOTO", "RUN", "IF", "RESTORE", "GOSUB", "RETURN", "REM", "STOP",  // 88
    "WIDTH", "ELSE", "LINE", "EDIT", "ERROR", "RESUME", "OUT", "ON",  // 90
    "DSKO$", "OPEN", "CLOSE", "LOAD", "MERGE", "FILES", "SAVE", "LFILES",  // 98
    "LPRINT", "DEF", "POKE", "PRINT", "CONT", "LIST", "LLIST", "CLEAR",  // A0
    "CLOAD", "CSAVE", "TIME$", "DATE$", "DAY$", "COM", "MDM", "KEY",  // A8
    "CLS", "BEEP", "SOUND", "LCOPY", "PSET", "PRESET", "MOTOR", "MAX",  // B0
    "POWER", "CALL", "MENU", "IPL", "NAME", "KILL", "SCREEN", "NEW",  // B8
    "TAB(", "TO", "USING", "VARPTR", "ERL", "ERR", "STRING$", "INSTR",  // C0
    "DSKI$", "INKEY$", "CSRLIN", "OFF", "HIMEM", "THEN", "NOT", "STEP",  // C8
    "+", "-", "*", "/", "^", "AND", "OR", "XOR",  // D0
    "EQV", "IMP", "MOD", "\\", ">", "=", "<", "SGN",  // D8
    "INT", "ABS", "FRE", "INP", "LPOS", "POS", "SQR", "RND",  // E0
    "LOG", "EXP", "COS", "SIN", "TAN", "ATN", "PEEK", "EOF",  // E8
    "LOC", "LOF", "CINT", "CSNG", "CDBL", "FIX", "LEN", "STR$",  // F0
    "VAL", "ASC", "CHR$", "SPACE$", "LEFT$", "RIGHT$", "MID$",  // F8
    // clang-format on
});
static_assert(kFirstToken + kTokenKeywords.size() == 0xFF, "one keyword for each byte 80 to FE");

inline constexpr unsigned char kRemarkToken = 0x8E;
inline constexpr unsigned char kDataToken = 0x83;
inline constexpr unsigned char kElseToken = 0x91;

/// An apostrophe is stored as a colon, REM and FF; ELSE with a colon in front. LIST shows
/// these as the apostrophe and ELSE alone.
inline constexpr std::string_view kStoredRemarkMark = "\x3A\x8E\xFF";
inline constexpr std::string_view kStoredElse = "\x3A\x91";

constexpr bool isToken(unsigned char byte) {
  return byte >= kFirstToken && byte < kFirstToken + kTokenKeywords.size();
}
constexpr std::string_view tokenKeyword(unsigned char byte) {
  return kTokenKeywords[byte - kFirstToken];
}

static_assert(tokenKeyword(kRemarkToken) == kRemark && tokenKeyword(kDataToken) == kData &&
              tokenKeyword(kElseToken) == kPieceEnds[1]);
static_assert(kStoredRemarkMark[0] == kPieceSeparator && kStoredElse[0] == kPieceSeparator &&
              static_cast<unsigned char>(kStoredRemarkMark[1]) == kRemarkToken &&
              static_cast<unsigned char>(kStoredElse[1]) == kElseToken);

}  // namespace rivlet::rules
