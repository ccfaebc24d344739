/*
 * Forwards POKE statements without a keyword position, so address and value digits are treated
 * alike.
 */
#include "conversions/poke.h"

#include "conversions/address_translation.h"

namespace rivlet {

ConversionResult convertPoke(StatementView statement, AddressTable& table, StatementText& out) {
  return translateStatement(statement, table, out);
}

}  // namespace rivlet
