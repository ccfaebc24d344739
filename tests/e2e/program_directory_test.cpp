// The program works in its own folder, wherever the user stands when starting it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "e2e/e2e_support.h"

namespace rivlet::e2e {
namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> filesIn(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& item : fs::directory_iterator(folder)) {
    std::ifstream in(item.path(), std::ios::binary);
    files[item.path().filename().string()] =
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return files;
}

// Started from another folder, by a bare argv[0], with a decoy source and a decoy table in
// the folder the user stands in: the source, the target, the report and NEC100.DAT are all
// taken from the program's folder, and the user's folder is left alone.
TEST(ProgramDirectory, RelativeNamesAndTheTableAreTakenFromTheProgramsFolder) {
  const std::string source = "10 POKE 61000,7\r\n";
  const std::string report = text::reportHeader("SOURCE.BA", "TARGET.BA");
  struct Row {
    const char* name;
    bool tableBesideProgram;
    std::string console;
    std::string target;
    std::string report;
  };
  const Row rows[] = {
      {"table beside the program", true,
       text::banner() + text::runStart("SOURCE.BA", "TARGET.BA", "TARGET.RPT") + "\r10\r=done=\n" +
           text::prompt(),
       "10 POKE 62500,7\r\n",
       report +
           text::crlfLines(
               {"", text::ruleLine(), "", "*** Number of successful POKE conversions   : 1 "}) +
           text::plainReportEnd()},
      {"table only where the user stands", false,
       text::banner() + text::tableWarnings() +
           text::runStart("SOURCE.BA", "TARGET.BA", "TARGET.RPT") + "\r10\r=done=\n" +
           text::prompt(),
       source,
       report +
           text::crlfLines({"*** Lines to investigate:", "",
                            " Line 10 --  POKE 61000,7 -- Can't translate, no translation "
                            "table exists!"}) +
           text::plainReportEnd()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Sandbox sandbox;
    sandbox.writeFile("SOURCE.BA", source);
    if (row.tableBesideProgram) sandbox.writeFile("NEC100.DAT", "61000,62500,cell B\r\n");

    const TempDir elsewhere;
    const std::map<std::string, std::string> decoys = {{"SOURCE.BA", "10 PRINT \"DECOY\"\r\n"},
                                                       {"NEC100.DAT", "61000,1,decoy\r\n"}};
    for (const auto& [name, bytes] : decoys) {
      std::ofstream(elsewhere.path() / name, std::ios::binary) << bytes;
    }

    runAndCheck(sandbox, {"SOURCE.BA", "TARGET.BA"},
                {row.console, 0, {{"TARGET.BA", row.target}, {"TARGET.RPT", row.report}}},
                {elsewhere.path().string(), "rivlet"});
    EXPECT_EQ(filesIn(elsewhere.path()), decoys) << "the user's folder must be left alone";
  }
}

}  // namespace
}  // namespace rivlet::e2e
