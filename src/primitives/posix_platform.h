#pragma once

#include <string>

#include "primitives/platform.h"

namespace rivlet {

/// The system calls of the real file system that a test can make fail.
enum class SystemCall { kOpen, kWrite, kClose, kRename };

/// Decides, call by call, which of them fail and how.
class SystemCallFaults {
 public:
  virtual ~SystemCallFaults() = default;
  /// The error number the call fails with before it is made; 0 to make it.
  virtual int failure(SystemCall call) = 0;
};

/// The real file system, console, clock and standard input.
class PosixFileSystem final : public FileSystem {
 public:
  explicit PosixFileSystem(SystemCallFaults* faults = nullptr) : faults_(faults) {}
  std::unique_ptr<InputStream> openRead(const std::string& name, ReadableKinds kinds) override;
  /// A regular file, or a name where one does not exist yet, is written to a temporary file
  /// of mode 0600 beside it (beside the file a link points to), named
  /// ".NAME.rivlet-PID-XXXXXX", that closing renames over it with the old file's permission
  /// bits (a new file's from the umask); a device or a pipe is written where it is. Leftovers
  /// of that name whose process is gone are removed first.
  std::unique_ptr<OutputStream> openWrite(const std::string& name) override;
  /// Under an exclusive lock (flock) of each folder the outputs are renamed into, so that
  /// concurrent runs on one target leave the pair of one of them, and with the terminating
  /// signals held from the first rename to the last. A rename that fails puts back the files
  /// renamed before it where the system can swap two names.
  void closeTogether(std::span<OutputStream* const> outputs, std::size_t& failing) override;
  std::optional<FileIdentity> identify(const std::string& name) override;
  std::string absolutePath(const std::string& name) override;
  std::string lexicalPath(const std::string& name) override;
  NameKind nameKind(const std::string& name) override;
  bool hasStatus(const std::string& name) override;
  /// Asks the folder with a probe file of a name of its own, created and removed at once.
  bool foldsCase(const std::string& directory) override;

 private:
  SystemCallFaults* faults_;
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

/// The local time; the moment of SOURCE_DATE_EPOCH in UTC instead when that holds one
/// (`epochStamp`), so that two runs of a reproducible build write the same report.
class PosixClock final : public Clock {
 public:
  std::optional<LocalTime> now() override;
  std::int64_t milliseconds() override;
};

/// Standard input.
class PosixKeyInput final : public KeyInput {
 public:
  PosixKeyInput();
  bool interactive() const override { return interactive_; }
  /// Takes the rest of the typed line too, so that nothing typed before Enter is left for
  /// the shell to run as a command.
  void waitForKey() override;

 private:
  bool interactive_;
};

/// Opens /dev/null on standard input, output and error when they are closed, so that no file
/// the run opens can take their numbers and receive console text.
void reserveStandardStreams();

/// A file that reaches the size limit fails its write (fault 75), as on a full disk, instead of
/// the signal killing the process.
void ignoreFileSizeSignal();

/// Every terminating signal that can be caught (HUP, INT, QUIT, TERM, USR1, USR2, ALRM, VTALRM,
/// PROF, XCPU) removes the temporary files of the outputs being written, so the old files stay
/// as they were, and ends the process by that signal.
void removeTemporariesOnTermination();

/// The directory that holds the running program's own file, symbolic links followed, so that
/// an installed program finds what is installed beside it; empty when it cannot be told.
std::string programDirectory(const char* argv0);

/// The fault code for a failed open, from the system's error number: 53 for a missing name in
/// an existing folder, 76 for a missing folder, 70 and 68 for the refusals, 75 for the rest.
int openFaultCode(int error, const std::string& name);

}  // namespace rivlet
