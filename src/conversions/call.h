#pragma once

#include <string_view>

#include "conversions/conversion.h"
#include "primitives/number.h"
#include "primitives/text.h"
#include "table/address_table.h"

namespace rivlet {

/// CALL address[,A[,HL]], whose keyword begins at `keywordAt` of `statement`, becomes POKEs of
/// the HL low and high bytes and of A into the NEC's register cells, then EXEC of the NEC
/// address from the table. The text in front of the keyword is kept in front. A CALL that
/// cannot be translated stays as it was from the keyword on, and is reported. Either way the
/// new statement ends with the piece's ":" or with one blank.
ConversionResult convertCall(std::string_view statement, std::size_t keywordAt, AddressTable& table,
                             Text& out);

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
