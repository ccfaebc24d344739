#include <gtest/gtest.h>

#include "e2e/e2e_support.h"

namespace rivlet::e2e {
namespace {

// Each folder under tests/e2e/cases is one run of the real program; e2e_support.h describes
// the folder format.
TEST(GoldenCases, EachCaseGivesItsExpectedConsoleFilesAndStatus) {
  const auto folders = goldenCaseFolders();
  ASSERT_FALSE(folders.empty());
  for (const auto& folder : folders) {
    const GoldenCase golden = loadGoldenCase(folder);
    SCOPED_TRACE("golden case " + golden.name);
    const Sandbox sandbox;
    for (const auto& [name, bytes] : golden.inputs) {
      if (name == Sandbox::kTableName) {
        sandbox.writeTable(bytes);
      } else {
        sandbox.writeFile(name, bytes);
      }
    }
    runAndCheck(sandbox, golden.arguments, golden.expected);
  }
}

}  // namespace
}  // namespace rivlet::e2e
