#include "conversions/himem.h"

#include "rules/rules.h"

namespace rivlet {

namespace {

constexpr std::string_view kHimem = rules::dispatchRowFor(rules::Conversion::kHimem).keyword();

}  // namespace

ConversionResult convertHimem(const ConversionInput& input, ProgramText& out) {
  const ProgramView statement = input.piece;
  // The replacement holds no HIMEM and HIMEM cannot overlap itself, so the occurrences in code
  // are replaced left to right in one pass over the statement.
  out.clear();
  int count = 0;
  std::size_t copied = 0;
  const std::string_view code = statement.code();
  for (Whole found = findInUpperCase(code, kHimem); found != 0;
       found = findInUpperCase(static_cast<Whole>(copied) + 1, code, kHimem)) {
    const auto at = static_cast<std::size_t>(found - 1);
    out.append(statement.substr(copied, at - copied));
    out.appendGenerated(kHimemReplacement);
    ++count;
    copied = at + kHimem.size();
  }
  out.append(statement.substr(copied));
  return converted(count);
}

}  // namespace rivlet
