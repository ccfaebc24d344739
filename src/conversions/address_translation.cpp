#include "conversions/address_translation.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "primitives/number.h"
#include "rules/rules.h"

namespace rivlet {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The keywords after which a "-" begins an address, found as every keyword is.
constexpr std::string_view kPokeKeyword = rules::dispatchRowFor(rules::Conversion::kPoke).keyword();
constexpr std::string_view kPeekKeyword = rules::dispatchRowFor(rules::Conversion::kPeek).keyword();
constexpr std::array<std::string_view, 3> kAddressKeywords = {
    kPokeKeyword, rules::kPeekArgument, rules::dispatchRowFor(rules::Conversion::kCall).keyword()};
static_assert(rules::kPeekArgument.starts_with(kPeekKeyword));

std::size_t blanksBefore(std::string_view text, std::size_t at) {
  while (at > 0 && text[at - 1] == ' ') --at;
  return at;
}

// Where the addresses of a piece end: before its remark (the apostrophe and what follows it,
// or what follows REM's letters, which are code) and its final colon of code.
std::size_t addressesEnd(ProgramView statement) {
  std::size_t end =
      std::min(statement.kinds().find(static_cast<char>(ByteKind::kRemark)), statement.size());
  if (end == statement.size() && end > 0 && statement.code()[end - 1] == rules::kPieceSeparator) {
    --end;
  }
  return end;
}

// Each address that follows `keyword` in code, in turn: from the keyword's end up to
// `endOf(from)`, else up to `addressesEnd`. A visit that returns false ends the walk; so does
// the result.
template <typename EndOf, typename Visit>
bool visitAfter(ProgramView statement, std::string_view keyword, EndOf endOf, Visit visit) {
  const std::string_view code = statement.code();
  const std::size_t end = addressesEnd(statement);
  for (Whole found = findInUpperCase(code, keyword); found != 0;
       found = findInUpperCase(found + 1, code, keyword)) {
    const std::size_t from = static_cast<std::size_t>(found - 1) + keyword.size();
    if (from > end) break;
    if (!visit(statement.substr(from, std::min(endOf(from), end) - from))) return false;
  }
  return true;
}

// Each PEEK's argument: the bytes after "PEEK(" up to the ")" that closes it.
template <typename Visit>
bool visitPeekArguments(ProgramView statement, Visit visit) {
  return visitAfter(statement, rules::kPeekArgument,
                    [&](std::size_t from) { return statement.closingParenthesis(from); }, visit);
}

// Each address of `statement`: each POKE's, the bytes after its letters up to its first comma
// outside parentheses, then each PEEK's argument.
template <typename Visit>
void visitAddresses(ProgramView statement, Visit visit) {
  const auto pokeEnd = [&](std::size_t from) { return statement.commaOutsideParentheses(from); };
  if (visitAfter(statement, kPokeKeyword, pokeEnd, visit)) visitPeekArguments(statement, visit);
}

// Blanks and at least one digit, every digit of a kind `digitKind` accepts.
template <typename DigitKind>
bool blanksAndDigits(ProgramView text, DigitKind digitKind) {
  bool digit = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text.text()[i];
    if (c == ' ') continue;
    if (!isDigit(c) || !digitKind(text.kindAt(i))) return false;
    digit = true;
  }
  return digit;
}

bool allProgrammersCode(ProgramView text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.kindAt(i) != ByteKind::kCode) return false;
  }
  return true;
}

}  // namespace

bool isPlainWholeNumber(ProgramView text) {
  return allProgrammersCode(text) && blanksAndDigits(text, [](ByteKind) { return true; });
}

bool isPlainAddress(ProgramView address) {
  const std::string_view text = address.text();
  if (!allProgrammersCode(address)) return false;
  std::size_t i = std::min(text.find_first_not_of(' '), text.size());
  if (i < text.size() && text[i] == '&') {
    ++i;
    if (i < text.size()) {
      const char base = upperCase(text[i]);
      if (base == 'H' || base == 'O' || base == 'B') ++i;
    }
    const std::size_t digits = i;
    while (i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])) != 0) ++i;
    return i > digits && text.find_first_not_of(' ', i) == std::string_view::npos;
  }
  if (i < text.size() && text[i] == '-') ++i;
  return isPlainWholeNumber(address.substr(i));
}

std::string_view untranslatedReason(ProgramView statement) {
  // The only PEEK of the piece's code reads address 1: IF PEEK(1)=148 tells which machine runs.
  const std::string_view code = statement.code();
  const Whole peek = findInUpperCase(code, kPeekKeyword);
  if (peek != 0 && findInUpperCase(peek + 1, code, kPeekKeyword) == 0) {
    bool machineTest = false;
    visitPeekArguments(statement, [&](ProgramView argument) {
      machineTest = isPlainWholeNumber(argument) && parseNumber(argument.text()) == 1;
      return false;
    });
    if (machineTest) return kMachineTest;
  }
  bool plain = false;
  visitAddresses(statement, [&](ProgramView address) {
    plain = isPlainAddress(address);
    return !plain;
  });
  return plain ? kAddressNotFound : kNotANumber;
}

bool peeksTranslatedAlready(ProgramView statement) {
  bool any = false;
  const bool all = visitPeekArguments(statement, [&](ProgramView argument) {
    any = true;
    return blanksAndDigits(argument, [](ByteKind kind) { return kind == ByteKind::kReplaced; });
  });
  return any && all;
}

std::size_t negativeAddressStart(ProgramView statement, std::size_t run) {
  const std::string_view text = statement.text();
  const std::size_t minusEnd = blanksBefore(text, run);
  if (minusEnd == 0 || text[minusEnd - 1] != '-' ||
      statement.kindAt(minusEnd - 1) != ByteKind::kCode) {
    return run;
  }
  const std::size_t minus = minusEnd - 1;
  const std::size_t keywordEnd = blanksBefore(text, minus);
  for (const std::string_view keyword : kAddressKeywords) {
    if (keywordEnd >= keyword.size() &&
        standsInUpperCase(text, keywordEnd - keyword.size(), keyword) &&
        statement.allCode(keywordEnd - keyword.size(), keyword.size())) {
      return minus;
    }
  }
  return run;
}

std::optional<Number> negativeAddressValue(Number magnitude) {
  // The machine takes -32768 to -1 as 65536 + n in an address.
  constexpr Number kAddressRange = 65536;
  constexpr Number kMostNegative = 32768;
  if (magnitude < 1 || magnitude > kMostNegative) return std::nullopt;
  return kAddressRange - magnitude;
}

TranslationOutcome translateAddresses(ProgramView statement, AddressTable& table,
                                      ProgramText& out) {
  out.clear();
  TranslationOutcome outcome;
  const std::string_view text = statement.text();
  // A digit of the programmer's code: strings, remarks and data items are not code, and the
  // numbers a conversion wrote or replaced are not looked up (again).
  auto ownDigit = [&](std::size_t i) {
    return isDigit(text[i]) && statement.kindAt(i) == ByteKind::kCode;
  };
  // What stands before `copied` is in `out`; a run that is not found stays in the stretch
  // still to copy, so that most statements are copied in one piece.
  std::size_t copied = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && !ownDigit(i)) ++i;
    if (i == text.size()) break;
    // Letters, "&", "." and signs end a run: hexadecimal constants and names keep their
    // letters, and only the decimal digits among them are looked up.
    std::size_t start = i;
    while (i < text.size() && ownDigit(i)) ++i;
    const std::string_view run = text.substr(start, i - start);
    Number value = parseNumber(run);
    // A negative address: its "-" and blanks go with the digits, 65536 - n looked up.
    const std::size_t minus = negativeAddressStart(statement, start);
    if (const auto taken = negativeAddressValue(value); minus != start && taken) {
      value = *taken;
      start = minus;
    }
    const AddressAnswer answer = table.lookupAddress(value);
    if (!answer.found()) continue;
    out.append(statement.substr(copied, start - copied));
    out.appendReplacedNumber(answer.nec);
    outcome.replaced = true;
    copied = i;
  }
  out.append(statement.substr(copied));
  return outcome;
}

ConversionResult translateStatement(ProgramView statement, AddressTable& table,
                                    ProgramText& out, AddressKeyword keyword) {
  if (table.missing()) return unconverted(statement.text(), kNoTable);
  const TranslationOutcome outcome = translateAddresses(statement, table, out);
  // The whole piece counts once, however many numbers were replaced.
  if (outcome.replaced) return converted(1);
  // The piece's POKE translation wrote every address of its PEEKs: nothing is left to do.
  if (keyword == AddressKeyword::kPeek && peeksTranslatedAlready(statement)) return {};
  return unconverted(statement.text(), untranslatedReason(statement));
}

}  // namespace rivlet
