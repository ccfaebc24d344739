#include "conversions/poke.h"

#include "conversions/address_translation.h"

namespace rivlet {

ConversionResult convertPoke(std::string_view statement, AddressTable& table, Text& out) {
  return translateStatement(statement, table, out);
}

}  // namespace rivlet
