#include "conversions/himem.h"

#include "primitives/byte_scan.h"
#include "rules/rules.h"

namespace rivlet {

namespace {

constexpr std::string_view kHimem = rules::dispatchRowOf(rules::Conversion::kHimem).keyword;

}  // namespace

ConversionResult convertHimem(std::string_view statement, Text& out) {
  // The replacement holds no HIMEM and HIMEM cannot overlap itself, so the occurrences are
  // replaced left to right in one pass over the statement.
  auto findFrom = [&](std::size_t from) {
    return from +
           byte_scan::findInUpperCase(statement.data() + from, statement.size() - from, kHimem);
  };
  out.clear();
  int count = 0;
  std::size_t copied = 0;
  for (std::size_t found = findFrom(0); found < statement.size(); found = findFrom(copied)) {
    out.append(statement.substr(copied, found - copied));
    out.append(kHimemReplacement);
    ++count;
    copied = found + kHimem.size();
  }
  out.append(statement.substr(copied));
  return converted(count);
}

}  // namespace rivlet
