#include "conversions/call.h"

#include <algorithm>

#include "conversions/address_translation.h"
#include "rules/rules.h"

namespace rivlet {

namespace {

constexpr std::string_view kCall = rules::dispatchRowFor(rules::Conversion::kCall).keyword();

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

CallArguments splitCallArguments(ProgramView argumentText) {
  CallArguments arguments;
  const std::size_t first = argumentText.code().find_first_not_of(' ');
  if (first == std::string_view::npos) return arguments;
  argumentText = argumentText.substr(first);
  const std::string_view code = argumentText.code();
  // A negative address: "-", blanks, then its digits.
  const std::size_t digits = code.front() == '-' ? code.find_first_not_of(' ', 1) : 0;
  if (digits >= code.size() || !isDigit(code[digits])) return arguments;
  arguments.isNumber = true;
  arguments.addressReplaced = argumentText.kindAt(0) == ByteKind::kReplaced;
  // The stretch up to the next comma outside parentheses from `from` on, and the place after
  // that comma.
  std::size_t from = 0;
  auto next = [&] {
    const std::size_t comma = argumentText.commaOutsideParentheses(from);
    const ProgramView part = argumentText.substr(from, comma - from);
    from = comma + 1;
    return part;
  };
  const ProgramView addressText = next();
  if (from <= code.size()) arguments.aText = next();
  if (from <= code.size()) arguments.hlText = next();
  // There is no register left for a fourth argument; a blank (the one before an ELSE piece)
  // is none.
  if (from <= code.size()) {
    arguments.fourthArgument = code.find_first_not_of(", ", from) != std::string_view::npos;
  }
  arguments.address = parseNumber(addressText.code());
  if (digits != 0) {
    const std::size_t end = std::min(code.find_first_not_of("0123456789", digits), code.size());
    if (const auto taken = negativeAddressValue(parseNumber(code.substr(digits, end - digits)))) {
      arguments.address = *taken;
    }
  }
  return arguments;
}

bool hasCharAboveNine(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) > '9') return true;
  }
  return false;
}

ConversionResult convertCall(const ConversionInput& input, ProgramText& out) {
  const ProgramView statement = input.piece;
  const std::size_t keywordAt = input.keywordAt;
  AddressTable& table = input.table;
  // A remark ends the piece after the CALL's own text; a final colon (in code) cannot follow it.
  const std::size_t remark = statement.remarkStart();
  const bool endedWithColon = remark == statement.size() && !statement.empty() &&
                              statement.code().back() == rules::kPieceSeparator;
  const ProgramView call =
      statement.substr(keywordAt, remark - keywordAt - (endedWithColon ? 1 : 0));
  // The reported statement runs from the keyword on, without the piece's final colon.
  const std::string_view reported =
      statement.text().substr(keywordAt, statement.size() - keywordAt - (endedWithColon ? 1 : 0));
  const CallArguments arguments = splitCallArguments(call.substr(kCall.size()));

  if (arguments.fourthArgument) return unconverted(reported, kTooManyArguments);
  if (table.missing()) return unconverted(reported, kNoTable);
  if (!arguments.isNumber) return unconverted(reported, kNotANumber);
  Number nec = arguments.address;
  // Already the NEC's: the address translation of this piece replaced it.
  if (!arguments.addressReplaced) {
    const AddressAnswer answer = table.lookupAddress(arguments.address);
    if (answer.kind == AddressAnswer::Kind::kTableMissing) return unconverted(reported, kNoTable);
    if (!answer.found()) return unconverted(reported, kAddressNotFound);
    nec = answer.nec;
  }

  out.clear();
  const ProgramView hl = arguments.hlText;
  if (!hl.empty()) {
    if (!hasCharAboveNine(hl.text())) {
      const Number value = parseNumber(hl.text());
      const auto high = static_cast<Number>(wholeQuotient(value, 256));
      // The low byte comes from the value itself, not rounded: 300.5 gives 44.5.
      out.appendGenerated("POKE63912,");
      out.appendGeneratedNumber(static_cast<double>(value) - static_cast<double>(high) * 256);
      out.appendGenerated(":POKE63913,");
      out.appendGeneratedNumber(high);
    } else {
      out.appendGenerated("POKE63912,(");
      out.append(hl);
      out.appendGenerated(")-(256*((");
      out.append(hl);
      out.appendGenerated(")\\256))");
      out.appendGenerated(":POKE63913,(");
      out.append(hl);
      out.appendGenerated(")\\256");
    }
    out.appendGenerated(":");
  }
  if (!arguments.aText.empty()) {
    out.appendGenerated("POKE63911,");
    out.append(arguments.aText);
    out.appendGenerated(":");
  }
  out.appendGenerated("EXEC");
  out.appendReplacedNumber(nec);
  // The colon or the blank comes back at the end, then the remark.
  out.appendGenerated(endedWithColon ? ":" : " ");
  out.append(statement.substr(remark));
  ConversionResult result = converted(1, keywordAt);
  // A Model 100 address passed in HL (a number the table may hold) would reach the NEC's
  // routine unchanged.
  if (isPlainWholeNumber(hl)) {
    const AddressAnswer answer = table.lookupAddress(parseNumber(hl.text()));
    if (answer.found()) {
      result.workedOutReason = kHlIsAddressBefore;
      appendBareNumber(result.workedOutReason, answer.nec);
      result.workedOutReason += kHlIsAddressAfter;
      result.reported = reported;
    }
  }
  return result;
}

}  // namespace rivlet
