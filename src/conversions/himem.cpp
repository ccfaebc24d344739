#include "conversions/himem.h"

#include "rules/rules.h"

namespace rivlet {

namespace {

constexpr std::string_view kHimem = rules::dispatchRowOf(rules::Conversion::kHimem).keyword;

}  // namespace

ConversionResult convertHimem(std::string_view statement, Text& out) {
  // The replacement holds no HIMEM and HIMEM cannot overlap itself, so the occurrences are
  // replaced left to right in one pass over the statement.
  out.clear();
  int count = 0;
  std::size_t copied = 0;
  for (Whole found = findInUpperCase(statement, kHimem); found != 0;
       found = findInUpperCase(static_cast<Whole>(copied) + 1, statement, kHimem)) {
    const auto at = static_cast<std::size_t>(found - 1);
    out.append(statement.substr(copied, at - copied));
    out.append(kHimemReplacement);
    ++count;
    copied = at + kHimem.size();
  }
  out.append(statement.substr(copied));
  return converted(count);
}

}  // namespace rivlet
