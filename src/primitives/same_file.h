#pragma once

#include <string>

#include "primitives/platform.h"

namespace rivlet {

/// True when two names stand for one file. When both exist: the same device and inode. When
/// either does not (its status cannot be had; a dangling link does not exist) and both folder
/// parts are existing folders: the same folder, links followed, and byte-equal last names, so
/// that a name reached through a linked folder is known before the file is there. Otherwise
/// the same absolute path on the text alone. The folder part is the text before the last "/"
/// ("." without one, "/" when that "/" comes first), the last name the text after it.
bool sameFile(FileSystem& fileSystem, const std::string& one, const std::string& other);

}  // namespace rivlet
