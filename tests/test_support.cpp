/*
 * Renders byte strings as readable text for failure messages and masks a report's timestamp, so
 * that reports made at different times can compare equal.
 */
#include "test_support.h"

#include <cstdio>
#include <regex>

namespace rivlet::testing {

std::string visible(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    // Where char is signed, byte 0xE9 would be negative without the cast and print as more than
    // two hex digits.
    const auto u = static_cast<unsigned char>(c);
    if (c == '\r') {
      out += "<CR>";
    } else if (c == '\n') {
      out += "<LF>\n";
    } else if (u < 32 || u >= 127) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "<%02X>", u);
      out += buffer;
    } else {
      out += c;
    }
  }
  return out;
}

std::string firstDifference(std::string_view expected, std::string_view actual) {
  if (expected == actual) return {};
  std::size_t line = 1;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < expected.size() && i < actual.size() && expected[i] == actual[i]) {
    if (expected[i] == '\n') {
      ++line;
      // Both texts match up to here, so this offset is in range for either, even if one ends at
      // this newline.
      start = i + 1;
    }
    ++i;
  }
  auto lineAt = [&](std::string_view text) {
    const auto end = text.find('\n', start);
    // Adding 1 keeps the LF, so a line lacking only its final LF still looks different.
    return std::string(text.substr(start, end == std::string_view::npos ? end : end - start + 1));
  };
  return "line " + std::to_string(line) + "\n  expected: " + visible(lineAt(expected)) +
         "\n  actual:   " + visible(lineAt(actual));
}

std::string maskDateTime(std::string_view report) {
  static const std::regex stamp("Date/Time: [0-9]{2}-[0-9]{2}-[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}");
  return std::regex_replace(std::string(report), stamp, "Date/Time: mm-dd-yyyy hh:mm:ss");
}

}  // namespace rivlet::testing
