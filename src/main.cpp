#include <csignal>
#include <string>
#include <vector>

#include "primitives/posix_platform.h"
#include "run/run.h"

namespace {

// Beside the program's own file, so that an installed program finds the table installed with
// it, wherever the user works; in the working directory when that file cannot be found.
std::string tableBesideProgram(const char* argv0) {
  const std::string directory = rivlet::programDirectory(argv0);
  const std::string name(rivlet::kTableFileName);
  if (directory.empty()) return name;
  return directory == "/" ? "/" + name : directory + "/" + name;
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
                                  tableBesideProgram(argc > 0 ? argv[0] : nullptr)};
  return rivlet::runConversion(platform);
}
