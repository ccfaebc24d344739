#pragma once

#include <string>

#include "primitives/platform.h"

namespace rivlet {

/// The real file system, console, clock and standard input.
class PosixFileSystem final : public FileSystem {
 public:
  std::unique_ptr<InputStream> openRead(const std::string& name) override;
  std::unique_ptr<OutputStream> openWrite(const std::string& name) override;
  std::optional<FileIdentity> identify(const std::string& name) override;
  std::string absolutePath(const std::string& name) override;
};

/// Standard output.
class PosixConsoleDevice final : public ConsoleDevice {
 public:
  PosixConsoleDevice();
  void write(std::string_view bytes) override;
  bool interactive() const override { return interactive_; }

 private:
  bool interactive_;
};

class PosixClock final : public Clock {
 public:
  std::optional<LocalTime> now() override;
  std::int64_t milliseconds() override;
};

/// Standard input.
class PosixKeyInput final : public KeyInput {
 public:
  void waitForKey() override;
};

/// Opens /dev/null on standard input, output and error when they are closed, so that no file
/// the run opens can take their numbers and receive console text.
void reserveStandardStreams();

/// Makes the directory that holds the running program its working directory, so that names
/// without a directory are found beside the program. False when that cannot be done.
bool enterProgramDirectory(const char* argv0);

/// The fault code for a failed open, from the system's error number.
int openFaultCode(int error, const std::string& name);

}  // namespace rivlet
