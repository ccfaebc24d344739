/*
 * Runs the piece and the input's table through the shared statement translation as kPoke.
 */
#include "conversions/poke.h"

#include "conversions/address_translation.h"

namespace rivlet {

ConversionResult convertPoke(const ConversionInput& input, ProgramText& out) {
  return translateStatement(input.piece, input.table, out, AddressKeyword::kPoke);
}

}  // namespace rivlet
