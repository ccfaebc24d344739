/*
 * Runs the piece and the input's table through the shared statement translation as kPeek.
 */
#include "conversions/peek.h"

#include "conversions/address_translation.h"

namespace rivlet {

ConversionResult convertPeek(const ConversionInput& input, ProgramText& out) {
  return translateStatement(input.piece, input.table, out, AddressKeyword::kPeek);
}

}  // namespace rivlet
