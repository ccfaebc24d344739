#include "analysis/tokenized_program.h"

#include <optional>

#include "rules/tokens.h"

namespace rivlet {

namespace {

// Without the cast, bytes from 0x80 up would come out negative where char is signed.
unsigned byteAt(std::string_view bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]);
}

unsigned wordAt(std::string_view bytes, std::size_t at) {
  return byteAt(bytes, at) | byteAt(bytes, at + 1) << 8;
}

// What the bytes being listed are: as in a text listing, program text is code until a quote,
// a remark or data items begin.
enum class Stretch { kCode, kString, kRemark, kData };

// None when the line's code holds a CR or an LF: the machine stores no line end there, so such
// bytes are a text listing's (one that ends in a 0 byte reads like a single stored line).
std::optional<std::string> listedLine(unsigned number, std::string_view stored) {
  std::string line = std::to_string(number);
  line += ' ';
  line.reserve(line.size() + 2 * stored.size());
  Stretch stretch = Stretch::kCode;
  bool quoted = false;  // inside a quoted part of data items
  for (std::size_t at = 0; at < stored.size();) {
    const char c = stored[at];
    switch (stretch) {
      case Stretch::kString:
        line += c;
        ++at;
        if (c == rules::kQuote) stretch = Stretch::kCode;
        break;
      case Stretch::kRemark:
        line.append(stored.substr(at));
        at = stored.size();
        break;
      case Stretch::kData:
        // The colon that ends data items is code: a stored apostrophe or ELSE may follow.
        if (c == rules::kPieceSeparator && !quoted) {
          stretch = Stretch::kCode;
          break;
        }
        if (c == rules::kQuote) quoted = !quoted;
        line += c;
        ++at;
        break;
      case Stretch::kCode: {
        const std::string_view rest = stored.substr(at);
        const auto byte = static_cast<unsigned char>(c);
        if (rest.starts_with(rules::kStoredRemarkMark)) {
          line += rules::kRemarkMark;
          at += rules::kStoredRemarkMark.size();
          stretch = Stretch::kRemark;
        } else if (rest.starts_with(rules::kStoredElse)) {
          line += rules::tokenKeyword(rules::kElseToken);
          at += rules::kStoredElse.size();
        } else if (rules::isToken(byte)) {
          line += rules::tokenKeyword(byte);
          ++at;
          if (byte == rules::kRemarkToken) stretch = Stretch::kRemark;
          if (byte == rules::kDataToken) {
            stretch = Stretch::kData;
            quoted = false;
          }
        } else {
          if (c == '\r' || c == '\n') return std::nullopt;
          line += c;
          ++at;
          if (c == rules::kQuote) stretch = Stretch::kString;
        }
        break;
      }
    }
  }
  return line;
}

}  // namespace

std::optional<std::vector<std::string>> listTokenizedProgram(std::string_view bytes) {
  if (bytes.size() > kLargestTokenizedProgram) return std::nullopt;
  std::vector<std::string> lines;
  constexpr std::size_t kLineHead = 4;  // pointer and number
  std::size_t at = 0;
  long previous = -1;
  while (at < bytes.size()) {
    const std::size_t left = bytes.size() - at;
    if (left == 2 && !lines.empty() && wordAt(bytes, at) == 0) break;
    if (left <= kLineHead || wordAt(bytes, at) == 0) return std::nullopt;
    const unsigned number = wordAt(bytes, at + 2);
    if (static_cast<long>(number) <= previous) return std::nullopt;
    const std::size_t end = bytes.find('\0', at + kLineHead);
    if (end == std::string_view::npos) return std::nullopt;
    auto line = listedLine(number, bytes.substr(at + kLineHead, end - at - kLineHead));
    if (!line) return std::nullopt;
    lines.push_back(std::move(*line));
    previous = number;
    at = end + 1;
  }
  if (lines.empty()) return std::nullopt;
  return lines;
}

}  // namespace rivlet
