#pragma once

#include <string_view>

#include "analysis/line_context.h"

namespace rivlet {

inline constexpr std::string_view kTooManyArguments = " -- Too many arguments, can't translate.";

/// CALL address[,A[,HL]] becomes POKEs of the HL low and high bytes and of A into the NEC's
/// register cells, then EXEC of the NEC address from the table. A CALL that cannot be
/// translated stays as it was and is reported. Either way the piece ends with its ":" or
/// with one blank.
void convertCall(LineContext& context);

/// The arguments of a CALL; the texts are views into the text they were split from.
struct CallArguments {
  Number address = 0;
  std::string_view aText;
  std::string_view hlText;
  /// A character other than "," or a blank follows a third comma.
  bool fourthArgument = false;
};

/// Splits the text after "CALL" (left-trimmed here) at commas into the address, the A text
/// and the HL text, blanks kept. Arguments that do not begin with a digit give address 0 and
/// empty texts.
CallArguments splitCallArguments(std::string_view argumentText);

/// True when some character has a code above that of "9": the HL value is an expression.
bool hasCharAboveNine(std::string_view text);

}  // namespace rivlet
