#include "conversions/call.h"

#include <algorithm>

#include "rules/rules.h"

namespace rivlet {

namespace {

constexpr std::string_view kCall = rules::dispatchRowOf(rules::Conversion::kCall).keyword;

}  // namespace

CallArguments splitCallArguments(std::string_view argumentText) {
  CallArguments arguments;
  const std::size_t first = argumentText.find_first_not_of(' ');
  if (first == std::string_view::npos) return arguments;
  argumentText.remove_prefix(first);
  if (argumentText.front() < '0' || argumentText.front() > '9') return arguments;
  // The text up to the next comma from `from` on, and the place after that comma.
  std::size_t from = 0;
  auto next = [&] {
    const std::size_t comma = std::min(argumentText.find(',', from), argumentText.size());
    const std::string_view part = argumentText.substr(from, comma - from);
    from = comma + 1;
    return part;
  };
  const std::string_view addressText = next();
  if (from <= argumentText.size()) arguments.aText = next();
  if (from <= argumentText.size()) arguments.hlText = next();
  // There is no register left for a fourth argument; a blank (the one before an ELSE piece)
  // is none.
  if (from <= argumentText.size()) {
    arguments.fourthArgument = argumentText.find_first_not_of(", ", from) != std::string_view::npos;
  }
  arguments.address = parseNumber(addressText);
  return arguments;
}

bool hasCharAboveNine(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) > '9') return true;
  }
  return false;
}

ConversionResult convertCall(std::string_view statement, std::size_t keywordAt, AddressTable& table,
                             Text& out) {
  const bool endedWithColon = !statement.empty() && statement.back() == ':';
  // From the keyword on; the reported statement never carries the piece's final colon.
  const std::string_view call =
      statement.substr(keywordAt, statement.size() - keywordAt - endedWithColon);
  const CallArguments arguments = splitCallArguments(call.substr(kCall.size()));
  // The colon or the blank comes back at the end in every case.
  const char ending = endedWithColon ? ':' : ' ';

  // A failed CALL is still rewritten: the text in front moves out, and the ending comes back.
  auto fail = [&](std::string_view reason) {
    out.assign(call);
    out += ending;
    ConversionResult result = unconverted(call, reason);
    result.keptInFront = keywordAt;
    result.rewritten = true;
    return result;
  };
  if (arguments.fourthArgument) return fail(kTooManyArguments);
  const AddressAnswer answer = table.lookupAddress(arguments.address);
  if (answer.kind == AddressAnswer::Kind::kTableMissing) return fail(kNoTable);
  if (!answer.found()) return fail(kAddressNotFound);

  out.clear();
  const std::string_view hl = arguments.hlText;
  if (!hl.empty()) {
    if (!hasCharAboveNine(hl)) {
      const Number value = parseNumber(hl);
      const auto high = static_cast<Number>(wholeQuotient(value, 256));
      // The low byte comes from the value itself, not rounded: 300.5 gives 44.5.
      out += "POKE63912,";
      appendBareNumber(out, static_cast<double>(value) - static_cast<double>(high) * 256);
      out += ":POKE63913,";
      appendBareNumber(out, high);
    } else {
      out.append("POKE63912,(").append(hl).append(")-(256*((").append(hl).append(")\\256))");
      out.append(":POKE63913,(").append(hl).append(")\\256");
    }
    out += ':';
  }
  if (!arguments.aText.empty()) out.append("POKE63911,").append(arguments.aText).append(":");
  out += "EXEC";
  appendBareNumber(out, answer.nec);
  out += ending;
  return converted(1, keywordAt);
}

}  // namespace rivlet
