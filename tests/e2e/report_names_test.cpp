// The report's name on disk, derived from the target's name, as a user meets it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace rivlet::e2e {
namespace {

TEST(ReportNames, TheReportStandsBesideTheTargetCutAtTheFirstDotOfItsFileName) {
  struct Row {
    std::vector<std::string> arguments;
    const char* folder;  // made before the run when not empty
    std::string target;  // as shown and as created
    std::string report;
  };
  const Row rows[] = {
      {{"SOURCE.BA", "B.BA"}, "", "B.BA", "B.RPT"},
      {{"SOURCE.BA", "B"}, "", "B", "B.RPT"},
      {{"SOURCE.BA", "B."}, "", "B.", "B.RPT"},
      {{"SOURCE.BA", "B.X.Y"}, "", "B.X.Y", "B.RPT"},
      {{"SOURCE.BA", "b.ba"}, "", "b.ba", "b.RPT"},
      {{"SOURCE.BA", "SUB.DIR/B.BA"}, "SUB.DIR", "SUB.DIR/B.BA", "SUB.DIR/B.RPT"},
      {{"SOURCE.BA", "./B.BA"}, "", "./B.BA", "./B.RPT"},
      {{"SOURCE.BA", "d.d/B"}, "d.d", "d.d/B", "d.d/B.RPT"},
      // Names are bytes: no character set is applied.
      {{"SOURCE.BA", "Z\xE4.BA"}, "", "Z\xE4.BA", "Z\xE4.RPT"},
      // Everything after the first blank of the joined arguments is the target name.
      {{"SOURCE.BA", "B", "C"}, "", "B C", "B C.RPT"},
      {{"SOURCE.BA B.BA"}, "", "B.BA", "B.RPT"},
  };
  const std::string source = "10 CLS\r\n";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.target + " -> " + row.report);
    const Sandbox sandbox;
    sandbox.writeFile("SOURCE.BA", source);
    sandbox.writeTable("100,200,routine\r\n");
    if (*row.folder != '\0') sandbox.makeDirectory(row.folder);
    const auto plain = [](std::string name) {
      return name.starts_with("./") ? name.substr(2) : name;
    };
    runAndCheck(
        sandbox, row.arguments,
        {text::banner() + text::runStart("SOURCE.BA", row.target, row.report) + text::done(),
         0,
         {{plain(row.target), source},
          {plain(row.report),
           text::reportHeader("SOURCE.BA", row.target) + text::plainReportEnd()}}});
  }
}

}  // namespace
}  // namespace rivlet::e2e
