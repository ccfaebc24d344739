// The build installed and packaged as a user or a distribution does it: `cmake --install` into a
// staging folder (DESTDIR), and the .deb that `cpack -G DEB` makes. Either way the table must
// land beside the program, where the installed program finds it from any folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "support/test_support.h"

namespace rivlet::e2e {
namespace {

namespace fs = std::filesystem;

const fs::path kDefaultTable = fs::path(RIVLET_SOURCE_DIR) / "data" / "NEC100.DAT";

// Runs a build tool; a failure shows its output.
ProgramRun runTool(const std::string& tool, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment = {}) {
  RunOptions options;
  options.environment = environment;
  ProgramRun run = runProgram(tool, arguments, options);
  EXPECT_EQ(run.status, 0) << tool << " failed:\n" << run.console << run.errors;
  return run;
}

ProgramRun install(const fs::path& prefix, const fs::path& destdir,
                   const std::vector<std::string>& extra = {}) {
  std::vector<std::string> arguments = {"--install", RIVLET_BUILD_DIR, "--prefix", prefix.string()};
  if (std::string(RIVLET_BUILD_CONFIG).size() > 0) {
    arguments.insert(arguments.end(), {"--config", RIVLET_BUILD_CONFIG});
  }
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  return runTool(RIVLET_CMAKE_COMMAND, arguments, {"DESTDIR=" + destdir.string()});
}

// Every regular file under `root`, by its path relative to it.
std::set<std::string> filesUnder(const fs::path& root) {
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) files.insert(entry.path().lexically_relative(root).string());
  }
  return files;
}

// The installed program, started from a folder of the user's with relative names, finds the
// table beside itself: no warning, and the CALL becomes an EXEC.
void expectInstalledProgramConverts(const fs::path& program) {
  SCOPED_TRACE("running " + program.string());
  const TempDir work;
  { std::ofstream(work.path() / "GAME.BA", std::ios::binary) << "10 CALL 1058\r\n"; }
  RunOptions options;
  options.workingDirectory = work.path().string();
  const ProgramRun run = runProgram(program.string(), {"GAME.BA", "GAME.NEC"}, options);
  EXPECT_EQ(run.status, 0) << run.console;
  expectSameBytes("the console",
                  text::banner() + text::runStart("GAME.BA", "GAME.NEC", "GAME.RPT") + text::done(),
                  run.console);
  const std::string target = testing::readFileBytes(work.path() / "GAME.NEC");
  EXPECT_TRUE(target.starts_with("10 EXEC")) << target;
}

TEST(Install, DestdirIsAppliedOnceAndAnExistingTableIsKept) {
  const TempDir scratch;
  // The prefix lies inside the scratch folder too, so that a DESTDIR that is not applied at
  // all cannot write into the system.
  const fs::path prefix = scratch.path() / "prefix";
  const fs::path stage = scratch.path() / "stage";
  const fs::path staged = stage / prefix.relative_path();
  install(prefix, stage, {"--strip"});

  EXPECT_EQ(filesUnder(stage), (std::set<std::string>{
                                   (prefix.relative_path() / "bin/rivlet").string(),
                                   (prefix.relative_path() / "bin/NEC100.DAT").string(),
                                   (prefix.relative_path() / "share/man/man1/rivlet.1").string(),
                                   (prefix.relative_path() / "share/doc/rivlet/LICENSE").string(),
                               }));
  EXPECT_FALSE(fs::exists(prefix)) << "installed without DESTDIR";
  EXPECT_EQ(testing::readFileBytes(staged / "bin/NEC100.DAT"),
            testing::readFileBytes(kDefaultTable));
  expectInstalledProgramConverts(staged / "bin/rivlet");

  // The user's own table survives a second install.
  const std::string own = "; my own table\r\n1058,1,mine\r\n";
  { std::ofstream(staged / "bin/NEC100.DAT", std::ios::binary | std::ios::trunc) << own; }
  const ProgramRun again = install(prefix, stage);
  EXPECT_NE(again.console.find("Keeping the existing address table: " +
                               (staged / "bin/NEC100.DAT").string()),
            std::string::npos)
      << again.console;
  EXPECT_EQ(testing::readFileBytes(staged / "bin/NEC100.DAT"), own);
}

TEST(Install, TheDebianPackageHoldsTheProgramItsTableTheManualAndTheLicence) {
  if (std::string(RIVLET_DPKG_DEB).empty()) GTEST_SKIP() << "dpkg-deb is not installed";
  const TempDir scratch;
  runTool(RIVLET_CPACK_COMMAND, {"--config", std::string(RIVLET_BUILD_DIR) + "/CPackConfig.cmake",
                                 "-G", "DEB", "-B", scratch.path().string()});
  std::vector<fs::path> packages;
  for (const auto& entry : fs::directory_iterator(scratch.path())) {
    if (entry.path().extension() == ".deb") packages.push_back(entry.path());
  }
  ASSERT_EQ(packages.size(), 1u) << "cpack made no single .deb";
  const std::string deb = packages.front().string();

  // The file list, as `dpkg-deb -c` shows it: mode, owner, size, date, time, name.
  const ProgramRun contents = runTool(RIVLET_DPKG_DEB, {"-c", deb});
  std::set<std::string> files;
  std::istringstream lines(contents.console);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string mode, owner, size, date, time, name;
    fields >> mode >> owner >> size >> date >> time >> name;
    if (mode.starts_with("-")) files.insert(mode.substr(0, 10) + " " + name);
  }
  EXPECT_EQ(files, (std::set<std::string>{
                       "-rwxr-xr-x ./usr/bin/rivlet",
                       "-rw-r--r-- ./usr/bin/NEC100.DAT",
                       "-rw-r--r-- ./usr/share/man/man1/rivlet.1",
                       "-rw-r--r-- ./usr/share/doc/rivlet/LICENSE",
                   }));
  EXPECT_EQ(runTool(RIVLET_DPKG_DEB, {"-f", deb, "Package", "Version"}).console,
            "Package: rivlet\nVersion: 2.1\n");

  const fs::path root = scratch.path() / "root";
  runTool(RIVLET_DPKG_DEB, {"-x", deb, root.string()});
  EXPECT_EQ(testing::readFileBytes(root / "usr/bin/NEC100.DAT"),
            testing::readFileBytes(kDefaultTable));
  expectInstalledProgramConverts(root / "usr/bin/rivlet");
}

}  // namespace
}  // namespace rivlet::e2e
