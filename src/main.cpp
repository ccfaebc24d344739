#include <csignal>
#include <string>
#include <vector>

#include "primitives/posix_platform.h"
#include "run/run.h"

int main(int argc, char** argv) {
  // A console pipe closed by its reader must not kill the run and lose buffered output.
  std::signal(SIGPIPE, SIG_IGN);
  rivlet::reserveStandardStreams();
  rivlet::enterProgramDirectory(argc > 0 ? argv[0] : nullptr);

  rivlet::PosixFileSystem fileSystem;
  rivlet::PosixConsoleDevice console;
  rivlet::PosixClock clock;
  rivlet::PosixKeyInput keys;
  const rivlet::Platform platform{fileSystem, console, clock, keys,
                                  std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc)};
  return rivlet::runConversion(platform);
}
