#include "conversions/peek_himem.h"

#include "conversions/address_translation.h"
#include "primitives/byte_scan.h"

namespace rivlet {

void convertHimem(LineContext& context) {
  WorkLine& line = context.line;
  // The replacement holds no HIMEM, begins and ends with parentheses, and HIMEM cannot overlap
  // itself: searching again from the start after each replacement therefore finds exactly the
  // next occurrence to the right, and one pass does the same work without going quadratic.
  const std::string_view statement = line.statement;
  auto findFrom = [&](std::size_t from) {
    return from +
           byte_scan::findInUpperCase(statement.data() + from, statement.size() - from, "HIMEM");
  };
  Text& out = context.scratch;
  out.clear();
  std::size_t copied = 0;
  for (std::size_t found = findFrom(0); found < statement.size(); found = findFrom(copied)) {
    out.append(statement.substr(copied, found - copied));
    out.append(kHimemReplacement);
    raiseCount(context.counters.himemCount);
    copied = found + 5;
  }
  out.append(statement.substr(copied));
  line.statement.swap(out);
}

void translateStatement(LineContext& context, Number& count) {
  WorkLine& line = context.line;
  if (context.tableMissing) {
    context.investigations.noteFailure(line.statement, kNoTable);
    return;
  }
  Text& translated = context.scratch;
  translateAddresses(line.statement, context.table, translated,
                     line.statement.capacity() - line.statement.size());
  if (translated != line.statement) {
    line.statement.swap(translated);
    raiseCount(count);  // the whole piece counts once, however many numbers changed
  } else {
    context.investigations.noteFailure(line.statement, kAddressNotFound);
  }
}

void convertPeek(LineContext& context) { translateStatement(context, context.counters.peekCount); }

}  // namespace rivlet
