#include "conversions/peek.h"

#include "conversions/address_translation.h"

namespace rivlet {

ConversionResult convertPeek(std::string_view statement, AddressTable& table, Text& out) {
  return translateStatement(statement, table, out);
}

}  // namespace rivlet
