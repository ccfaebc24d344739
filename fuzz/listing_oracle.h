#pragma once
// What the fuzzers know of a listing and of a converted line, written apart from the program's
// own reading so that the two can disagree. Every broken invariant traps, which libFuzzer keeps.

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

namespace rivlet::fuzz_oracle {

inline void check(bool holds) {
  if (!holds) __builtin_trap();
}

inline bool endsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// A finished report ends with its rule line or an enhancement bullet, then, where the program
// declares no type, an empty line and the note on number precision.
inline bool endsAsASummary(std::string_view report) {
  constexpr std::string_view kPrecisionEnd = "add DEFDBL A-Z if the program needs more digits.\r\n";
  if (endsWith(report, kPrecisionEnd)) report = report.substr(0, report.rfind("\r\n\r\n") + 2);
  return endsWith(report, "- - - - - - - - - - - - - - - - - - - - - - - - - - -\r\n") ||
         endsWith(report, "VORSET.CO\r\n") || endsWith(report, "ZELTRA.CO\r\n");
}

// The lines of a listing as the converter reads them: up to CR, LF, CR LF or LF CR; a 0x1A
// ends the data; a last line without a line end counts.
inline std::vector<std::string_view> sourceLines(std::string_view data) {
  constexpr char kCR = '\r';
  constexpr char kLF = '\n';
  constexpr char kEndOfData = '\x1a';
  std::vector<std::string_view> lines;
  std::size_t pos = 0;
  while (pos < data.size() && data[pos] != kEndOfData) {
    const std::size_t start = pos;
    while (pos < data.size() && data[pos] != kCR && data[pos] != kLF && data[pos] != kEndOfData) {
      ++pos;
    }
    lines.push_back(data.substr(start, pos - start));
    if (pos == data.size() || data[pos] == kEndOfData) break;
    const char partner = data[pos] == kCR ? kLF : kCR;
    ++pos;
    if (pos < data.size() && data[pos] == partner) ++pos;
  }
  return lines;
}

// What the converted line of a source line that reached the target begins with: the blanks
// and tabs in front of its number go; the number (1 to 5 digits) and the blank after it, if
// there is one, stay; an empty line, or one of blanks and tabs only, gives one blank.
inline std::string_view convertedHead(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t");
  line.remove_prefix(first == std::string_view::npos ? line.size() : first);
  if (line.empty()) return " ";
  const std::size_t digits = std::min(line.find_first_not_of("0123456789"), line.size());
  check(digits >= 1 && digits <= 5);
  return line.substr(0, digits + (digits < line.size() && line[digits] == ' '));
}

}  // namespace rivlet::fuzz_oracle
