#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace rivlet::rules {

// Every keyword the converter looks for, with what finding it does. The line scan's keyword
// list, the dispatch, the investigation section, the enhancement scan and the piece cutter all
// read these tables; nothing else in the program holds a keyword text.
//
// Keywords are found as plain text in the upper-case copy of a line: inside strings, remarks
// and longer words too ("RECALL" holds CALL). So they are written in capitals here.

/// The conversions, in dispatch order. `kCount` stays last: it is how many there are. A new
/// conversion needs a dispatch row below and a row of `kConversionRows`
/// (conversions/conversion_table.h); the build says so until both stand.
enum class Conversion : std::uint8_t { kPrintAt, kPoke, kPeek, kHimem, kCall, kCount };
inline constexpr std::size_t kConversionCount = static_cast<std::size_t>(Conversion::kCount);

/// The texts a row is found by, in the order they are tried; the places a row does not use
/// stay empty. (Four fields, not an array: GCC 12 cannot read back, at compile time, the empty
/// places that an array of a table row leaves to be filled in.)
inline constexpr std::size_t kMostForms = 4;
struct Forms {
  std::string_view first;
  std::string_view second{};
  std::string_view third{};
  std::string_view fourth{};
  constexpr std::array<std::string_view, kMostForms> all() const {
    return {first, second, third, fourth};
  }
};

/// A row of the dispatch: the forms of its keyword searched for in the upper-case copy of a
/// piece, and the conversion called when one is there. A later form counts only where the
/// earlier ones are absent. The first form names the conversion.
struct DispatchRow {
  Forms forms;
  Conversion conversion;
  constexpr std::string_view keyword() const { return forms.first; }
};

/// Tried in this order, each at most once per piece, each on the piece as the earlier rows
/// left it. The order decides what is converted twice: the text PRINT@ writes is offered to
/// the later rows, but the PEEKs written for HIMEM and the POKEs written for CALL are never
/// translated (HIMEM comes after PEEK, CALL last). "?" is the machine's short form of PRINT.
inline constexpr auto kDispatchRows = std::to_array<DispatchRow>({
    {{"PRINT@", "PRINT @", "?@", "? @"}, Conversion::kPrintAt},
    {{"POKE"}, Conversion::kPoke},
    {{"PEEK"}, Conversion::kPeek},
    {{"HIMEM"}, Conversion::kHimem},
    {{"CALL"}, Conversion::kCall},
});

static_assert(
    [] {
      for (std::size_t c = 0; c < kConversionCount; ++c) {
        std::size_t rows = 0;
        for (const DispatchRow& row : kDispatchRows) {
          if (static_cast<std::size_t>(row.conversion) == c) ++rows;
        }
        if (rows != 1) return false;
      }
      return kDispatchRows.size() == kConversionCount;
    }(),
    "each conversion needs exactly one row of kDispatchRows: add the new conversion's keyword");

static_assert(
    [] {
      auto packed = [](const Forms& row) {
        const auto forms = row.all();
        for (std::size_t i = 1; i < forms.size(); ++i) {
          if (forms[i - 1].empty() && !forms[i].empty()) return false;
        }
        return !forms[0].empty();
      };
      for (const DispatchRow& row : kDispatchRows) {
        if (!packed(row.forms)) return false;
      }
      return true;
    }(),
    "a dispatch row's forms begin with its keyword and leave no empty place between two");

/// The dispatch row that calls `conversion`.
constexpr const DispatchRow& dispatchRowFor(Conversion conversion) {
  for (const DispatchRow& row : kDispatchRows) {
    if (row.conversion == conversion) return row;
  }
  throw "a conversion without a dispatch row";
}

/// Where a search text of an investigation row counts.
enum class NoteWhere : std::uint8_t {
  kCode,            // every byte of it in code: a keyword
  kStatementStart,  // in code, beginning a statement: MID$ as an assignment
  kNotInRemark,     // in code, strings or data items, touching no remark: a device name
};

/// A row of the investigation section: its search texts, the note any of them gives, and
/// where they count.
struct InvestigationRow {
  Forms forms;
  std::string_view note;
  NoteWhere where = NoteWhere::kCode;
};

/// Tested on every numbered line, on the program text after the line number; a row notes once
/// per line, wherever its text counts, and the notes keep this order, not the order in the
/// line. The texts are found inside longer words too: TODAY$ holds DAY$, MONKEY( holds KEY(.
inline constexpr auto kInvestigationRows = std::to_array<InvestigationRow>({
    {{"MDM:"}, "MDM:", NoteWhere::kNotInRemark},
    {{"COM:"}, "COM: (investigate stat setting)", NoteWhere::kNotInRemark},
    {{"VARPTR"}, "VARPTR"},
    {{"KEYOFF", "KEY OFF"}, "KEY OFF"},
    {{"KEYON", "KEY ON"}, "KEY ON"},
    {{"ONKEY", "ON KEY"}, "ON KEY GOSUB"},
    // The NEC has the function; only the statement MID$(A$,2,1)="X" is missing.
    {{"MID$"}, "MID$ (assignment: the NEC has only the function)", NoteWhere::kStatementStart},
    {{"LOADM"}, "LOADM"},
    {{"SAVEM"}, "SAVEM"},
    {{"MAXRAM"}, "MAXRAM"},
    {{"KEYSTOP", "KEY STOP"}, "KEY STOP"},
    {{"KEY(", "KEY ("}, "KEY(n)"},
    {{"KEYLIST", "KEY LIST"}, "KEY LIST"},
    {{"ONTIME$", "ON TIME$"}, "ON TIME$ GOSUB"},
    {{"TIME$ON", "TIME$ ON"}, "TIME$ ON"},
    {{"ONMDM", "ON MDM"}, "ON MDM GOSUB"},
    {{"SOUNDON", "SOUND ON", "SOUNDOFF", "SOUND OFF"}, "SOUND ON/OFF"},
    {{"DAY$"}, "DAY$"},
    {{"LCOPY"}, "LCOPY"},
    {{"RUNM"}, "RUNM"},
    // The NEC writes yy/mm/dd, the Model 100 mm/dd/yy.
    {{"DATE$"}, "DATE$ (the NEC writes yy/mm/dd)"},
    // 18 is an I/O error on the Model 100, 24 on the NEC.
    {{"ERR=", "ERR ="}, "ERR (the NEC numbers errors differently)"},
});

/// Any LINE asks for VORSET.CO: LINE INPUT and OUTLINE too.
inline constexpr std::string_view kLineStatement = "LINE";
/// A CHR$ whose argument reads as a number above 127 asks for ZELTRA.CO.
inline constexpr std::string_view kCharCode = "CHR$";
/// A program that declares a type of its own: without one, its untyped numbers are double
/// precision on the Model 100 and single on the NEC, and the report says so.
inline constexpr auto kPrecisionDeclarations = std::to_array<std::string_view>({"DEFDBL", "DEFSNG"});

/// Program text. Read from left to right after the line number, starting in code: in code, a
/// quote begins a string literal that runs to the next quote (included) or the line end; an
/// apostrophe, or the keyword REM, begins a remark that runs to the line end (REM itself is
/// code); the keyword DATA begins data items, which run to the next colon outside a quoted part
/// of them (a quote begins one, the next quote or the line end ends it) or to the line end, and
/// that colon is code again. REM and DATA are found as every keyword is: in either case, inside
/// longer words too ("PREMIUM" begins a remark). The dispatch, the piece cutter, the conversions
/// and the enhancement scan look only at code; the investigation rows where each says.
inline constexpr char kQuote = '"';
inline constexpr char kRemarkMark = '\'';
inline constexpr std::string_view kRemark = "REM";
inline constexpr std::string_view kData = "DATA";

/// LINE followed, after any blanks, by this word in code is LINE INPUT, which needs no
/// enhancement.
inline constexpr std::string_view kLineInput = "INPUT";

/// PEEK directly followed by its parenthesis: where a PEEK's argument, an address, begins
/// ("PEEK (" with a blank is none).
inline constexpr std::string_view kPeekArgument = "PEEK(";

/// A piece ends after a colon, and just before these words in capitals only ("if a then poke"
/// is one piece); the first character of a piece is always taken, so a piece may begin with
/// one of them.
inline constexpr char kPieceSeparator = ':';
inline constexpr auto kPieceEnds = std::to_array<std::string_view>({"THEN", "ELSE"});

// ---------------------------------------------------------------------------------------------
// Derived from the tables above

namespace detail {

inline constexpr std::size_t kAllTextCount = kMostForms * kDispatchRows.size() +
                                             kMostForms * kInvestigationRows.size() + 2 +
                                             kPrecisionDeclarations.size();

constexpr std::array<std::string_view, kAllTextCount> allTexts() {
  std::array<std::string_view, kAllTextCount> texts{};
  std::size_t n = 0;
  for (const DispatchRow& row : kDispatchRows) {
    for (const std::string_view form : row.forms.all()) texts[n++] = form;
  }
  for (const InvestigationRow& row : kInvestigationRows) {
    for (const std::string_view form : row.forms.all()) texts[n++] = form;
  }
  texts[n++] = kLineStatement;
  texts[n++] = kCharCode;
  for (const std::string_view declaration : kPrecisionDeclarations) texts[n++] = declaration;
  return texts;
}

constexpr bool seenBefore(const std::array<std::string_view, kAllTextCount>& texts, std::size_t i) {
  for (std::size_t j = 0; j < i; ++j) {
    if (texts[j] == texts[i]) return true;
  }
  return false;
}

constexpr std::size_t distinctTextCount() {
  const auto texts = allTexts();
  std::size_t count = 0;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (!texts[i].empty() && !seenBefore(texts, i)) ++count;
  }
  return count;
}

}  // namespace detail

/// What the line scan looks for: each text of the dispatch, investigation and enhancement
/// tables once, in table order. A keyword's index here is its id. The piece ends are not among
/// them: the piece cutter finds them itself, in capitals only.
inline constexpr auto kScannedKeywords = [] {
  const auto texts = detail::allTexts();
  std::array<std::string_view, detail::distinctTextCount()> keywords{};
  std::size_t n = 0;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (!texts[i].empty() && !detail::seenBefore(texts, i)) keywords[n++] = texts[i];
  }
  return keywords;
}();

/// The id of a scanned keyword; a text that is none fails to compile where it is constant.
constexpr std::size_t keywordId(std::string_view text) {
  for (std::size_t i = 0; i < kScannedKeywords.size(); ++i) {
    if (kScannedKeywords[i] == text) return i;
  }
  throw "not a scanned keyword";
}

namespace detail {

// For each scanned keyword id, the index in `rows` of the row whose forms hold it, or
// `rows.size()` for none; a text in two rows fails to compile.
template <typename Rows>
constexpr auto rowOfKeyword(const Rows& rows) {
  std::array<std::size_t, kScannedKeywords.size()> of{};
  of.fill(rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (const std::string_view form : rows[r].forms.all()) {
      if (form.empty()) continue;
      if (of[keywordId(form)] != rows.size()) throw "a text in two rows of one table";
      of[keywordId(form)] = r;
    }
  }
  return of;
}

}  // namespace detail

/// For each scanned keyword id, the index in `kDispatchRows` of the row it is a form of, or
/// `kNoDispatchRow`.
inline constexpr std::size_t kNoDispatchRow = kDispatchRows.size();
inline constexpr auto kDispatchRowOfKeyword = detail::rowOfKeyword(kDispatchRows);
constexpr bool isDispatchKeyword(std::size_t id) { return kDispatchRowOfKeyword[id] != kNoDispatchRow; }

/// For each scanned keyword id, the index in `kInvestigationRows` of the row it is a search
/// text of, or `kNoInvestigationRow`.
inline constexpr std::size_t kNoInvestigationRow = kInvestigationRows.size();
inline constexpr auto kInvestigationRowOfKeyword = detail::rowOfKeyword(kInvestigationRows);

}  // namespace rivlet::rules
