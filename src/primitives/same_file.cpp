/*
 * Compares two names by file identity, then by folder identity and last name, then by path text;
 * the first test that has its data for both names decides.
 */
#include "primitives/same_file.h"

namespace rivlet {

namespace {

struct NameParts {
  std::string folder;
  std::string last;
};

NameParts partsOf(const std::string& name) {
  const auto slash = name.rfind('/');
  if (slash == std::string::npos) return {".", name};
  // A slash at 0 would leave an empty folder, so "/a" gives "/" and "a"; "d/" gives "d" and an
  // empty last name.
  return {slash == 0 ? "/" : name.substr(0, slash), name.substr(slash + 1)};
}

std::optional<FileIdentity> existingFolder(FileSystem& fileSystem, const std::string& folder) {
  // A plain file can have an identity too, so the kind is checked first.
  if (fileSystem.nameKind(folder) != NameKind::kDirectory) return std::nullopt;
  return fileSystem.identify(folder);
}

}  // namespace

bool sameFile(FileSystem& fileSystem, const std::string& one, const std::string& other) {
  const auto first = fileSystem.identify(one);
  const auto second = fileSystem.identify(other);
  if (first && second) return *first == *second;
  const NameParts a = partsOf(one);
  const NameParts b = partsOf(other);
  const auto folderA = existingFolder(fileSystem, a.folder);
  const auto folderB = existingFolder(fileSystem, b.folder);
  // Before either exists, "x" and "./x" both split into "." and "x" and match here.
  if (folderA && folderB) return *folderA == *folderB && a.last == b.last;
  return fileSystem.lexicalPath(one) == fileSystem.lexicalPath(other);
}

}  // namespace rivlet
