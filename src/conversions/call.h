#pragma once

#include <string_view>

#include "conversions/conversion.h"
#include "primitives/number.h"

namespace rivlet {

/// CALL address[,A[,HL]], whose keyword begins at the input's `keywordAt`, becomes POKEs of
/// the HL low and high bytes and of A into the NEC's register cells, then EXEC of the NEC
/// address from the table, then the piece's ":" or one blank, then the remark that ends the
/// piece, if any. The text in front of the keyword is kept in front. An address that the
/// address translation of the piece already replaced is taken as it stands. A CALL that cannot
/// be translated stays as it was and is reported.
ConversionResult convertCall(const ConversionInput& input, ProgramText& out);

/// The arguments of a CALL: stretches of the text they were split from.
struct CallArguments {
  /// The argument text begins with a digit, or with "-", blanks and a digit (after blanks);
  /// without one, nothing else is set.
  bool isNumber = false;
  /// The address as the machine takes it (-86 as 65450), and whether the address translation
  /// wrote it.
  Number address = 0;
  bool addressReplaced = false;
  ProgramView aText;
  ProgramView hlText;
  /// A character other than "," or a blank follows a third comma.
  bool fourthArgument = false;
};

/// Splits the text after "CALL" (left-trimmed here) at the commas of its code outside
/// parentheses into the address, the A text and the HL text, blanks kept.
CallArguments splitCallArguments(ProgramView argumentText);

/// True when some character has a code above that of "9": the HL value is an expression.
bool hasCharAboveNine(std::string_view text);

}  // namespace rivlet
