#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "primitives/posix_platform.h"
#include "run/run.h"

namespace {

// Beside the program's own file, so that a program kept in one folder with its table (the
// build tree among them) finds it wherever the user works; in the working directory when
// that file cannot be found.
std::string tableBesideProgram(const char* argv0) {
  const std::string directory = rivlet::programDirectory(argv0);
  const std::string name(rivlet::kTableFileName);
  if (directory.empty()) return name;
  return directory == "/" ? "/" + name : directory + "/" + name;
}

// Where the table is looked for: the file RIVLET_TABLE names, alone, so that a user's own
// table is the one read or none; otherwise beside the program (the build tree, a program
// folder), then the table installed with the program.
std::vector<std::string> tablePlaces(const char* argv0) {
  const char* own = std::getenv("RIVLET_TABLE");
  if (own != nullptr && *own != '\0') return {own};
  return {tableBesideProgram(argv0), RIVLET_INSTALLED_TABLE};
}

}  // namespace

int main(int argc, char** argv) {
  // A console pipe closed by its reader must not kill the run and lose buffered output.
  std::signal(SIGPIPE, SIG_IGN);
  rivlet::ignoreFileSizeSignal();
  rivlet::removeTemporariesOnTermination();
  rivlet::reserveStandardStreams();

  rivlet::PosixFileSystem fileSystem;
  rivlet::PosixConsoleDevice console;
  rivlet::PosixClock clock;
  rivlet::PosixKeyInput keys;
  const rivlet::Platform platform{fileSystem,
                                  console,
                                  clock,
                                  keys,
                                  std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc),
                                  tablePlaces(argc > 0 ? argv[0] : nullptr)};
  return rivlet::runConversion(platform);
}
