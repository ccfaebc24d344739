#pragma once

#include <string>
#include <vector>

#include "primitives/text.h"

namespace rivlet {

/// The program's arguments, without its own name, joined with exactly one blank between each
/// two. An argument holding blanks cannot be told from several; an empty one adds only its blank.
Text commandTail(const std::vector<std::string>& arguments);

}  // namespace rivlet
