#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace rivlet {

/// The system boundary. Everything above it is the same code in the real program and in an
/// in-memory run; failures cross it as `Fault`s carrying the converter's codes.

/// An opened file's bytes, read in chunks.
class InputStream {
 public:
  virtual ~InputStream() = default;
  /// Up to `size` bytes into `buffer`; 0 only at the end of the file. Fault 75 on a failing read.
  virtual std::size_t read(char* buffer, std::size_t size) = 0;
};

/// A file opened for writing; bytes reach the file only through these calls.
class OutputStream {
 public:
  virtual ~OutputStream() = default;
  /// Writes all bytes or raises fault 75 (a full disk among others).
  virtual void write(const char* data, std::size_t size) = 0;
  /// Ends the writing and puts the bytes in place under the file's name (a file written
  /// beside its name replaces the old one now); fault 75 when the system reports a failure.
  virtual void close() = 0;
  /// Ends the writing and leaves the file under its name as it was before the opening. An
  /// output written in place cannot take its bytes back and is only closed.
  virtual void discard() {
    try {
      close();
    } catch (...) {
    }
  }
  /// Ends the writing of a run that failed: a file that stood under the name keeps its old
  /// bytes, a name where none stood gets what was written. An output written in place is
  /// closed as it is. Never fails.
  virtual void abandon() {
    try {
      close();
    } catch (...) {
    }
  }
};

/// Identifies an existing file independently of the name it was reached by.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

/// Which files an opening for reading accepts.
enum class ReadableKinds {
  kAny,          // devices and pipes too: a listing may come from anywhere
  kRegularOnly,  // anything else is fault 70, found without waiting for a pipe's writer
};

/// What a name stands for on the file system, links followed.
enum class NameKind {
  kMissing,  // nothing of that name (a link that leads nowhere is kBrokenLink)
  kRegularFile,
  kDirectory,
  kBrokenLink,  // a symbolic link whose target does not exist or cannot be reached
  kOther,       // a device, a pipe, a socket
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  /// Faults 53, 68, 70, 75, 76 as the failure demands.
  virtual std::unique_ptr<InputStream> openRead(const std::string& name, ReadableKinds kinds) = 0;
  /// Opens the file for writing from its start; faults as for reading, but a missing file is
  /// no failure. Until the output is closed, the file under the name may keep its old bytes.
  virtual std::unique_ptr<OutputStream> openWrite(const std::string& name) = 0;
  /// The identity of an existing file, none when it does not exist.
  virtual std::optional<FileIdentity> identify(const std::string& name) = 0;
  /// The absolute, normalised path a name stands for, whether or not the file exists; the
  /// directories that exist are resolved on disk.
  virtual std::string absolutePath(const std::string& name) = 0;
  /// The absolute path a name stands for with ".", ".." and repeated slashes collapsed on the
  /// text alone: no link is resolved.
  virtual std::string lexicalPath(const std::string& name) = 0;
  virtual NameKind nameKind(const std::string& name) = 0;
  /// Closes the outputs and puts them in place as one step, in that order. On a fault each
  /// output is left to `abandon`, which keeps the old file of every one not placed, and
  /// `failing` is the position of the output the fault came from: the layer above knows its
  /// name.
  virtual void closeTogether(std::span<OutputStream* const> outputs, std::size_t& failing) {
    for (failing = 0; failing < outputs.size(); ++failing) outputs[failing]->close();
  }
  /// True when the status of `name` can be had, links followed (a folder or a pipe has one);
  /// false when nothing is found there (a link that leads nowhere, a missing folder on the
  /// way). Any other failure to get it is raised, as an opening raises it.
  virtual bool hasStatus(const std::string& name) {
    const NameKind kind = nameKind(name);
    return kind != NameKind::kMissing && kind != NameKind::kBrokenLink;
  }
  /// True when names in `directory` that differ only in letter case name one file, as on
  /// FAT, exFAT and some network shares.
  virtual bool foldsCase(const std::string& directory) {
    static_cast<void>(directory);
    return false;
  }
};

/// Where console bytes go (standard output in the real program).
class ConsoleDevice {
 public:
  virtual ~ConsoleDevice() = default;
  /// Never fails: a console that cannot take output must not stop a conversion.
  virtual void write(std::string_view bytes) = 0;
  /// True for a terminal, which a person watches while the run goes on.
  virtual bool interactive() const = 0;
};

struct LocalTime {
  int year = 0;
  int month = 0;  // 1 to 12
  int day = 0;    // 1 to 31
  int hour = 0;
  int minute = 0;
  int second = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  /// None when the clock cannot be read.
  virtual std::optional<LocalTime> now() = 0;
  /// A monotonic reading in milliseconds, for pacing the console.
  virtual std::int64_t milliseconds() = 0;
};

class KeyInput {
 public:
  virtual ~KeyInput() = default;
  /// True for a terminal, where a person can answer a prompt.
  virtual bool interactive() const = 0;
  /// Waits until a line end can be read and takes the line; returns at once at end of input.
  virtual void waitForKey() = 0;
};

}  // namespace rivlet
