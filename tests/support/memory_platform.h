#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "primitives/platform.h"

namespace rivlet {

/// A file held in memory, with the failures a test or a fuzzer wants it to show.
struct MemoryFile {
  std::string data;
  bool directory = false;
  bool brokenLink = false;    // a symbolic link that leads nowhere
  bool special = false;       // a device or a pipe: not a regular file
  int openReadFault = 0;      // when not 0, opening for reading raises this code
  int openReadFaultFrom = 1;  // the first opening for reading (counted from 1) that raises it
  int readOpenings = 0;
  /// A device that gives its data this many times over, as /dev/zero gives zeros.
  std::size_t repeats = 1;
  int openWriteFault = 0;  // when not 0, opening for writing raises this code
  /// Bytes beyond this many make a write fail with fault 75, as on a full disk.
  std::optional<std::size_t> capacity;
  bool failOnClose = false;  // closing after writing raises fault 75
};

/// A file system of named files in memory. Names are taken as written after collapsing "./"
/// and repeated slashes; a name that holds a "/" needs its directory to exist as an entry.
/// A link is a second name of one file; a broken one is an entry of its own.
class MemoryFileSystem final : public FileSystem {
 public:
  MemoryFile& add(const std::string& name, std::string data = {});
  MemoryFile& addDirectory(const std::string& name);
  /// A second name for an existing file, as a hard link (or a symbolic one) gives.
  MemoryFile& addLink(const std::string& name, const std::string& existing);
  MemoryFile* find(const std::string& name);
  bool exists(const std::string& name) { return find(name) != nullptr; }
  /// The bytes of a file, none when it does not exist.
  std::optional<std::string> contents(const std::string& name);
  void remove(const std::string& name);

  std::unique_ptr<InputStream> openRead(const std::string& name, ReadableKinds kinds) override;
  /// Writes into the file at once; an output that is discarded gives the file its old bytes
  /// back, or removes it when the opening created it; one that is abandoned gives the old
  /// bytes back and keeps a new file.
  std::unique_ptr<OutputStream> openWrite(const std::string& name) override;
  std::optional<FileIdentity> identify(const std::string& name) override;
  std::string absolutePath(const std::string& name) override;
  std::string lexicalPath(const std::string& name) override { return absolutePath(name); }
  NameKind nameKind(const std::string& name) override;
  bool foldsCase(const std::string&) override { return foldingCase; }
  /// What `foldsCase` answers for every folder (the names themselves stay apart).
  bool foldingCase = false;

 private:
  struct Entry {
    MemoryFile file;
    std::uint64_t inode = 0;
  };
  static std::string key(const std::string& name);
  bool directoryExists(const std::string& key) const;
  Entry* entry(const std::string& name);

  std::map<std::string, std::shared_ptr<Entry>> entries_;
  std::uint64_t nextInode_ = 1;
};

/// Console output collected as bytes.
class MemoryConsoleDevice final : public ConsoleDevice {
 public:
  explicit MemoryConsoleDevice(bool interactive = false) : interactive_(interactive) {}
  void write(std::string_view bytes) override { text.append(bytes); }
  bool interactive() const override { return interactive_; }
  std::string text;

 private:
  bool interactive_;
};

/// A clock that shows a fixed time, or fails.
class FixedClock final : public Clock {
 public:
  explicit FixedClock(std::optional<LocalTime> time = LocalTime{2001, 3, 7, 9, 5, 0})
      : time_(time) {}
  std::optional<LocalTime> now() override { return time_; }
  std::int64_t milliseconds() override { return ticks_++; }

 private:
  std::optional<LocalTime> time_;
  std::int64_t ticks_ = 0;
};

/// Standard input at its end: every wait is over at once. A terminal unless told otherwise.
class EndedKeyInput final : public KeyInput {
 public:
  explicit EndedKeyInput(bool interactive = true) : interactive_(interactive) {}
  bool interactive() const override { return interactive_; }
  void waitForKey() override { ++waits; }
  int waits = 0;

 private:
  bool interactive_;
};

}  // namespace rivlet
