/*
 * Appends the arguments in order, a blank before each but the first; no arguments give an empty
 * text.
 */
#include "primitives/command_tail.h"

namespace rivlet {

Text commandTail(const std::vector<std::string>& arguments) {
  Text tail;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) tail += ' ';
    tail += arguments[i];
  }
  return tail;
}

}  // namespace rivlet
