/*
 * Turns file and report bytes into forms that tests can compare and print. The functions keep no
 * state, and only readFileBytes touches the disk. firstDifference passes the lines it picks
 * through visible, so a mismatch in a control byte can be read in the message.
 */
#include "support/test_support.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace rivlet::testing {

std::string readFileBytes(const std::filesystem::path& file) {
  // Binary mode keeps CR LF pairs and 0x1A as they stand on platforms that translate text files.
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string upperCopy(std::string_view bytes) {
  std::string out(bytes);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::size_t pieceEndByTheRule(std::string_view text, std::size_t first) {
  std::size_t next = first;
  while (next < text.size()) {
    // The first character is taken before a keyword is looked for, so a piece that starts at ELSE
    // is not empty. For "X ELSE Y" the result from 0 is 2, and from 2 it is 8.
    const char last = text[next++];
    if (last == ':') break;
    const std::string_view rest = text.substr(next);
    if (rest.starts_with("ELSE") || rest.starts_with("THEN")) break;
  }
  return next;
}

std::string visible(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    // Without the cast a byte such as 0xAB could be negative and print with more than two digits.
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
      start = i + 1;
    }
    ++i;
  }
  auto lineAt = [&](std::string_view text) {
    const auto end = text.find('\n', start);
    // The LF is kept, so a missing line end shows too. The start lies within both texts, because
    // their bytes before it are equal.
    return std::string(text.substr(start, end == std::string_view::npos ? end : end - start + 1));
  };
  return "line " + std::to_string(line) + "\n  expected: " + visible(lineAt(expected)) +
         "\n  actual:   " + visible(lineAt(actual));
}

std::string maskDateTime(std::string_view report) {
  // "Date/Time: mm-dd-yyyy hh:mm:ss": the label, then 19 characters of digits and separators.
  static constexpr std::string_view kLabel = "Date/Time: ";
  static constexpr std::string_view kShape = "00-00-0000 00:00:00";
  std::string out(report);
  for (auto at = out.find(kLabel); at != std::string::npos; at = out.find(kLabel, at + 1)) {
    const std::size_t value = at + kLabel.size();
    if (value + kShape.size() > out.size()) break;
    bool matches = true;
    for (std::size_t i = 0; i < kShape.size(); ++i) {
      const char c = out[value + i];
      matches = matches && (kShape[i] == '0' ? (c >= '0' && c <= '9') : c == kShape[i]);
    }
    // Mask and value are both 19 characters long, so nothing after them shifts.
    if (matches) out.replace(value, kShape.size(), "mm-dd-yyyy hh:mm:ss");
  }
  return out;
}

}  // namespace rivlet::testing
