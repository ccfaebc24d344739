/*
 * Hands PEEK statements whole to the translation shared with POKE, adding no step.
 */
#include "conversions/peek.h"

#include "conversions/address_translation.h"

namespace rivlet {

ConversionResult convertPeek(StatementView statement, AddressTable& table, StatementText& out) {
  return translateStatement(statement, table, out);
}

}  // namespace rivlet
