// libFuzzer target: a whole conversion in memory, and the number and text primitives.
//
// Input layout. The first byte selects the mode; the rest is the payload.
//   bit 0 clear: conversion mode.
//     bit 1 clear: no NEC100.DAT; the whole payload is the listing.
//     bit 1 set:   NEC100.DAT is present. The payload is split at its first "\0\0": the bytes
//                  in front are the table, the bytes after it the listing. Without a "\0\0"
//                  the table is empty and the whole payload is the listing.
//     The listing becomes SOURCE.BA and the run gets the arguments SOURCE.BA TARGET.BA.
//   bit 0 set: primitives mode.
//     bit 2 clear: two 16-bit positions (little-endian, signed) follow: start, count.
//     bit 2 set:   two 64-bit positions (little-endian, signed) follow: start, count.
//     The remaining bytes are split at their first "\0" into a text and a pattern (no "\0":
//     the pattern is empty). parseNumber, numberText, findText, leftText and
//     rightText are called on them, and the searches that read a text in either case are
//     compared with searches of its upper-case copy.
//   The other bits are ignored. Inputs above 64 KiB are skipped.
//
// Every violated invariant ends in __builtin_trap(), so that libFuzzer saves the input.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "analysis/line_keywords.h"
#include "analysis/statement_dispatch.h"
#include "analysis/tokenized_program.h"
#include "listing_oracle.h"
#include "primitives/fault.h"
#include "primitives/number.h"
#include "primitives/text.h"
#include "rules/rules.h"
#include "run/messages.h"
#include "support/reference_places.h"
#include "support/in_memory_run.h"
#include "support/memory_platform.h"
#include "support/test_support.h"

namespace rivlet {
namespace {

using fuzz_oracle::check;
using fuzz_oracle::convertedHead;
using fuzz_oracle::endsAsASummary;
using fuzz_oracle::endsWith;
using fuzz_oracle::sourceLines;

constexpr std::size_t kLargestInput = 64 * 1024;
constexpr unsigned char kPrimitivesBit = 0x01;
constexpr unsigned char kTableBit = 0x02;
constexpr unsigned char kWidePositionsBit = 0x04;

constexpr char kLF = '\n';

constexpr std::string_view kPrompt = "Press enter to continue";
constexpr std::string_view kFatalLabel = "**FATAL INTERNAL ERROR: ";

// The lines of a written file: each ends with CR LF. A trailing piece without one breaks the
// invariant that every written line is complete.
std::vector<std::string_view> writtenLines(std::string_view data) {
  std::vector<std::string_view> lines;
  std::size_t pos = 0;
  while (pos < data.size()) {
    const std::size_t end = data.find("\r\n", pos);
    check(end != std::string_view::npos);
    lines.push_back(data.substr(pos, end - pos));
    pos = end + 2;
  }
  return lines;
}

// The fatal-error message may name any fault the run raises, but never 7 (out of memory) or
// 51 (an exception that is not a fault): both mean the code itself went wrong. The message is
// the last one the run prints, so its last occurrence at a line start is the real one (a
// rejected source line shown on the console may hold the same text).
void checkFatalCode(std::string_view console) {
  const std::string label = "\n" + std::string(kFatalLabel);
  const std::size_t at = console.rfind(label);
  check(at != std::string_view::npos);
  const std::size_t from = at + label.size();
  const std::size_t lineEnd = console.find(kLF, from);
  check(lineEnd != std::string_view::npos);
  const std::string_view line = console.substr(from, lineEnd - from);
  const std::size_t slash = line.find('/');
  check(slash != std::string_view::npos && slash > 0);
  const std::string_view code = line.substr(slash + 1);
  check(!code.empty() && line.find_first_not_of("0123456789/") == std::string_view::npos);
  check(code != "7" && code != "51");
}

struct Converted {
  InMemoryOutcome outcome;
  std::optional<std::string> target;
  std::optional<std::string> report;
};

// One whole run on SOURCE.BA, with NEC100.DAT when there is a table; the source and the table
// are left as they were.
Converted convertInMemory(std::string_view listing, const std::optional<std::string>& table) {
  MemoryFileSystem files;
  files.add("SOURCE.BA", std::string(listing));
  if (table) files.add("NEC100.DAT", *table);
  Converted c{runInMemory(files, {"SOURCE.BA", "TARGET.BA"}), files.contents("TARGET.BA"),
              files.contents("TARGET.RPT")};
  check(c.outcome.exitStatus == 0 || c.outcome.exitStatus == 1 || c.outcome.exitStatus == 2);
  check(endsWith(c.outcome.console, kPrompt));
  if (c.outcome.exitStatus == 2) checkFatalCode(c.outcome.console);
  const std::optional<std::string> source = files.contents("SOURCE.BA");
  check(source.has_value() && *source == listing);
  if (table) {
    const std::optional<std::string> tableAfter = files.contents("NEC100.DAT");
    check(tableAfter.has_value() && *tableAfter == *table);
  }
  return c;
}

// Where a report's lines after its title, Date/Time and table lines begin.
std::size_t afterHeaderLines(std::string_view report) {
  const std::size_t title = report.find("\r\n");
  check(title != std::string_view::npos);
  const std::size_t stamp = report.find("\r\n", title + 2);
  check(stamp != std::string_view::npos);
  // Then the line that names the table the run read.
  check(report.substr(stamp + 2).starts_with("Address table: "));
  const std::size_t table = report.find("\r\n", stamp + 2);
  check(table != std::string_view::npos);
  return table + 2;
}

// A stored program converts as the text listing of its lines would, but for the note in the
// report; when a line holds a CR, LF or 1A in a string or remark, no text listing can say it.
void checkStoredProgram(const Converted& run, const std::vector<std::string>& listed,
                        const std::optional<std::string>& table) {
  if (run.outcome.exitStatus == 0) {
    check(std::string_view(*run.report)
              .substr(afterHeaderLines(*run.report))
              .starts_with(kTokenizedNote));
  }
  std::string text;
  for (const std::string& line : listed) {
    if (line.find_first_of("\r\n\x1a") != std::string::npos) return;
    text += line + "\r\n";
  }
  const Converted asText = convertInMemory(text, table);
  check(asText.outcome.console == run.outcome.console);
  check(asText.outcome.exitStatus == run.outcome.exitStatus);
  check(asText.target == run.target);
  check(asText.report.has_value() == run.report.has_value());
  if (!run.report) return;
  std::string_view stored = *run.report;
  std::string_view plain = *asText.report;
  stored.remove_prefix(afterHeaderLines(stored));
  plain.remove_prefix(afterHeaderLines(plain));
  if (stored.starts_with(kTokenizedNote)) stored.remove_prefix(kTokenizedNote.size() + 2);
  check(stored == plain);
}

void convertListing(unsigned char mode, std::string_view payload) {
  std::string_view listing = payload;
  std::optional<std::string> table;
  if (mode & kTableBit) {
    const std::size_t separator = payload.find(std::string_view("\0\0", 2));
    if (separator == std::string_view::npos) {
      table.emplace();
    } else {
      table.emplace(payload.substr(0, separator));
      listing = payload.substr(separator + 2);
    }
  }

  const Converted run = convertInMemory(listing, table);
  const InMemoryOutcome& outcome = run.outcome;
  const std::optional<std::string>& target = run.target;
  const std::optional<std::string>& report = run.report;
  const std::optional<std::vector<std::string>> listed = listTokenizedProgram(listing);
  if (listed) {
    checkStoredProgram(run, *listed, table);
    return;
  }

  const std::vector<std::string_view> lines = sourceLines(listing);
  if (outcome.exitStatus == 0) {
    check(report.has_value());
    check(endsAsASummary(*report));
    // A completed run has converted every line.
    check(target.has_value());
    check(!std::string_view(*report).substr(afterHeaderLines(*report)).starts_with(kTokenizedNote));
  }
  if (target) {
    const std::vector<std::string_view> converted = writtenLines(*target);
    check(converted.size() <= lines.size());
    if (outcome.exitStatus == 0) check(converted.size() == lines.size());
    for (std::size_t i = 0; i < converted.size(); ++i) {
      const std::string_view head = convertedHead(lines[i]);
      check(converted[i].substr(0, head.size()) == head);
    }
  }
}

template <typename T>
bool takeValue(std::string_view& payload, T& value) {
  if (payload.size() < sizeof(T)) return false;
  typename std::make_unsigned<T>::type bits = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) {
    bits |= static_cast<decltype(bits)>(static_cast<unsigned char>(payload[i])) << (8 * i);
  }
  std::memcpy(&value, &bits, sizeof value);
  payload.remove_prefix(sizeof(T));
  return true;
}

bool startsBased(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
  return pos < text.size() && text[pos] == '&';
}

void checkNumbers(std::string_view text) {
  Number value = 0;
  try {
    value = parseNumber(text);
  } catch (const Fault& fault) {
    // Only a based number too long for 64 bits may fail.
    check(fault.code() == fault_code::kOverflow);
    check(startsBased(text));
    return;
  }
  check(std::isfinite(value));

  const Text shown = numberText(value);
  check(!shown.empty() && (shown[0] == ' ' || shown[0] == '-'));
  check((shown[0] == '-') == (value < 0));
  // Seven significant digits bring the value back to within its rounding.
  const Number again = parseNumber(shown);
  check(std::isfinite(again));
  const double error = std::fabs(static_cast<double>(again) - static_cast<double>(value));
  check(error <= 1e-6 * std::fabs(static_cast<double>(value)) + 2.0 * FLT_TRUE_MIN);
}

void checkTexts(std::string_view text, std::string_view pattern, Whole start, Whole count) {
  const auto length = static_cast<Whole>(text.size());

  const Whole found = findText(start, text, pattern);
  check(found >= 0 && found <= length);
  if (found != 0) {
    check(found >= start);
    check(text.substr(static_cast<std::size_t>(found - 1), pattern.size()) == pattern);
    // The first occurrence at or after the start.
    const auto from = static_cast<std::size_t>(start > 0 ? start - 1 : 0);
    if (!pattern.empty()) check(text.find(pattern, from) == static_cast<std::size_t>(found - 1));
  } else if (!text.empty() && !pattern.empty() && start <= length) {
    const auto from = static_cast<std::size_t>(start > 0 ? start - 1 : 0);
    check(text.find(pattern, from) == std::string_view::npos);
  }

  const Text left = leftText(text, count);
  check(text.substr(0, left.size()) == left);
  check(static_cast<Whole>(left.size()) == (count < 0 ? 0 : count > length ? length : count));
  const Text right = rightText(text, count);
  check(static_cast<Whole>(right.size()) == (count < 0 ? 0 : count > length ? length : count));
  check(text.substr(text.size() - right.size()) == right);
}

// The searches that read the text in either case must find what searching its upper-case copy
// finds, whichever way the machine lets them pass over the text.
void checkCaseFoldedSearches(std::string_view text, std::string_view pattern, Whole start) {
  const std::string upper = testing::upperCopy(text);
  const std::string upperPattern = testing::upperCopy(pattern);
  check(findInUpperCase(start, text, upperPattern) == findText(start, upper, upperPattern));

  // The keyword scanner against its reference, on every path the machine has, and a line of a
  // block (the text with the pattern around it) against the line scanned on its own.
  const std::vector<scan::KeywordPlace> expected =
      scan::referencePlaces(rules::kScannedKeywords, text);
  std::vector<scan::KeywordPlace> found;
  for (const scan::ScanPath path : {scan::ScanPath::kPlain, scan::ScanPath::kVector}) {
    if (!scan::pathAvailable(path)) continue;
    kLineScanner.findPlaces(text, found, path);
    check(found == expected);
  }
  if (text.find_first_of("\r\n\x1a") == std::string_view::npos) {
    const std::string block =
        std::string(pattern) + "\r\n" + std::string(text) + "\n" + std::string(pattern);
    BlockPlaces places;
    places.scanBlock(block);
    const std::span<const scan::KeywordPlace> line =
        places.placesOf(std::string_view(block).substr(pattern.size() + 2, text.size()));
    check(std::vector<scan::KeywordPlace>(line.begin(), line.end()) == expected);
  }

  // Piece ends, from a few places, against the character-by-character rule.
  for (std::size_t first = 0; first < text.size(); first += 1 + first / 4) {
    check(statementEnd(text, first) == testing::pieceEndByTheRule(text, first));
  }
}

void usePrimitives(unsigned char mode, std::string_view payload) {
  Whole start = 0;
  Whole count = 0;
  if (mode & kWidePositionsBit) {
    std::int64_t wideStart = 0;
    std::int64_t wideCount = 0;
    if (!takeValue(payload, wideStart) || !takeValue(payload, wideCount)) return;
    start = wideStart;
    count = wideCount;
  } else {
    std::int16_t narrowStart = 0;
    std::int16_t narrowCount = 0;
    if (!takeValue(payload, narrowStart) || !takeValue(payload, narrowCount)) return;
    start = narrowStart;
    count = narrowCount;
  }
  const std::size_t nul = payload.find('\0');
  const std::string_view text = payload.substr(0, nul);
  const std::string_view pattern =
      nul == std::string_view::npos ? std::string_view() : payload.substr(nul + 1);

  checkNumbers(text);
  try {
    checkTexts(text, pattern, start, count);
    checkCaseFoldedSearches(text, pattern, start);
  } catch (const Fault&) {
    // The text primitives never fail.
    check(false);
  }
}

}  // namespace
}  // namespace rivlet

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > rivlet::kLargestInput) return 0;
  const unsigned char mode = data[0];
  const std::string_view payload(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    if (mode & rivlet::kPrimitivesBit) {
      rivlet::usePrimitives(mode, payload);
    } else {
      rivlet::convertListing(mode, payload);
    }
  } catch (...) {
    // No exception may leave the run or the primitives.
    __builtin_trap();
  }
  return 0;
}
