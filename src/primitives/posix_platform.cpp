#include "primitives/posix_platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>
#include <utility>
#include <vector>

#include "primitives/clock_text.h"
#include "primitives/fault.h"

namespace rivlet {

namespace {

std::string parentOf(const std::string& name) {
  const auto slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return name.substr(0, slash);
}

std::string baseOf(const std::string& name) {
  const auto slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// A system call made again while a signal interrupts it; its result, negative on a failure.
template <typename Call>
int untilNotInterrupted(Call call) {
  int result;
  do {
    result = call();
  } while (result < 0 && errno == EINTR);
  return result;
}

// The error number a test makes the call fail with, set in errno; 0 when the call is made.
int injected(SystemCallFaults* faults, SystemCall call) {
  if (faults == nullptr) return 0;
  const int error = faults->failure(call);
  if (error != 0) errno = error;
  return error;
}

int openName(SystemCallFaults* faults, const std::string& path, int flags, mode_t mode = 0) {
  return untilNotInterrupted([&] {
    return injected(faults, SystemCall::kOpen) != 0 ? -1 : ::open(path.c_str(), flags, mode);
  });
}

// The descriptor is released whatever the result; negative when the system reports a failure.
int closeDescriptor(SystemCallFaults* faults, int fd) {
  const int error = injected(faults, SystemCall::kClose);
  const int result = ::close(fd);
  if (error == 0) return result;
  errno = error;
  return -1;
}

int renameName(SystemCallFaults* faults, const std::string& from, const std::string& to) {
  if (injected(faults, SystemCall::kRename) != 0) return -1;
  return ::rename(from.c_str(), to.c_str());
}

bool isDirectory(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

class FdInput final : public InputStream {
 public:
  explicit FdInput(int fd) : fd_(fd) {}
  ~FdInput() override { ::close(fd_); }
  std::size_t read(char* buffer, std::size_t size) override {
    for (;;) {
      const ssize_t got = ::read(fd_, buffer, size);
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno != EINTR) throw Fault(fault_code::kAccessError, errno);
    }
  }

 private:
  int fd_;
};

void writeAll(SystemCallFaults* faults, int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t put = injected(faults, SystemCall::kWrite) != 0 ? -1 : ::write(fd, data, size);
    if (put < 0) {
      if (errno == EINTR) continue;
      throw Fault(fault_code::kAccessError, errno);
    }
    data += put;
    size -= static_cast<std::size_t>(put);
  }
}

// A file written where it is: a device, a pipe, or a file that may not be replaced. A regular
// file is emptied only when the first byte comes or the file is closed, so that an output
// discarded before (the run's report cannot be created) leaves the old bytes as they were.
class FdOutput final : public OutputStream {
 public:
  FdOutput(SystemCallFaults* faults, int fd, bool emptiedFirst)
      : faults_(faults), fd_(fd), emptiedFirst_(emptiedFirst) {}
  ~FdOutput() override {
    if (fd_ >= 0) ::close(fd_);
  }
  void write(const char* data, std::size_t size) override {
    emptyOnce();
    writeAll(faults_, fd_, data, size);
  }
  void close() override {
    if (fd_ < 0) return;
    try {
      emptyOnce();
    } catch (const Fault&) {
      ::close(std::exchange(fd_, -1));
      throw;
    }
    const int fd = std::exchange(fd_, -1);
    if (closeDescriptor(faults_, fd) != 0 && errno != EINTR) {
      throw Fault(fault_code::kAccessError, errno);
    }
  }
  void discard() override {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  }

 private:
  void emptyOnce() {
    if (!std::exchange(emptiedFirst_, false)) return;
    if (untilNotInterrupted([&] { return ::ftruncate(fd_, 0); }) != 0) {
      throw Fault(fault_code::kAccessError, errno);
    }
  }

  SystemCallFaults* faults_;
  int fd_;
  bool emptiedFirst_;
};

// The temporary files being written, for a signal that ends the process to remove. A signal
// handler may only read plain memory, so each path lies in a fixed slot that its flag
// publishes.
struct TemporarySlot {
  char path[PATH_MAX];
  std::atomic<bool> used;
};
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler reads the flags");
TemporarySlot temporarySlots[8];

// The signals that end a run whose temporaries are then removed: every one whose default is to
// end the process and that can be caught, but SIGPIPE and SIGXFSZ, which are ignored.
constexpr int kTerminationSignals[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGTERM, SIGUSR1,
                                       SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU};

// Holds back the termination signals while a temporary is made and remembered, so that a
// signal cannot leave one behind that its handler does not know of.
class TerminationHeld {
 public:
  TerminationHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : kTerminationSignals) sigaddset(&held, signal);
    ::sigprocmask(SIG_BLOCK, &held, &previous_);
  }
  ~TerminationHeld() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  TerminationHeld(const TerminationHeld&) = delete;
  TerminationHeld& operator=(const TerminationHeld&) = delete;

 private:
  sigset_t previous_;
};

int rememberTemporary(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  for (int slot = 0; slot < static_cast<int>(std::size(temporarySlots)); ++slot) {
    TemporarySlot& entry = temporarySlots[slot];
    if (entry.used.load(std::memory_order_acquire)) continue;
    std::memcpy(entry.path, path.c_str(), path.size() + 1);
    entry.used.store(true, std::memory_order_release);
    return slot;
  }
  return -1;  // more outputs at once than a run has: such a file is left by a signal
}

void forgetTemporary(int slot) {
  if (slot >= 0) temporarySlots[slot].used.store(false, std::memory_order_release);
}

bool isOwnTemporary(const std::string& path) {
  return std::any_of(std::begin(temporarySlots), std::end(temporarySlots),
                     [&](const TemporarySlot& entry) {
                       return entry.used.load(std::memory_order_acquire) && path == entry.path;
                     });
}

// Exclusive locks (flock) on folders, taken in the order of their identity so that two runs
// that lock the same folders cannot wait for each other; released when it goes. A folder that
// cannot be opened or locked is written to unlocked: the run's output matters more.
class FolderLocks {
 public:
  FolderLocks(SystemCallFaults* faults, const std::vector<std::string>& folders) {
    for (const std::string& folder : folders) {
      const int fd = openName(faults, folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (fd < 0) continue;
      struct stat info {};
      const bool known = ::fstat(fd, &info) == 0;
      const Held entry{static_cast<std::uint64_t>(info.st_dev),
                       static_cast<std::uint64_t>(info.st_ino), fd};
      if (!known || std::any_of(held_.begin(), held_.end(), [&](const Held& other) {
            return other.device == entry.device && other.inode == entry.inode;
          })) {
        ::close(fd);
        continue;
      }
      held_.push_back(entry);
    }
    std::sort(held_.begin(), held_.end(), [](const Held& a, const Held& b) {
      return a.device != b.device ? a.device < b.device : a.inode < b.inode;
    });
    for (const Held& entry : held_) {
      untilNotInterrupted([&] { return ::flock(entry.fd, LOCK_EX); });
    }
  }
  ~FolderLocks() {
    for (const Held& entry : held_) ::close(entry.fd);
  }
  FolderLocks(const FolderLocks&) = delete;
  FolderLocks& operator=(const FolderLocks&) = delete;

 private:
  struct Held {
    std::uint64_t device;
    std::uint64_t inode;
    int fd;
  };
  std::vector<Held> held_;
};

extern "C" void removeTemporariesAndEnd(int signal) {
  for (TemporarySlot& entry : temporarySlots) {
    if (entry.used.load(std::memory_order_acquire)) ::unlink(entry.path);
  }
  // Ended by the signal itself, so that whoever started the program sees why.
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

// A regular file written beside its name and renamed over it on closing: until then the old
// file stays whole, and a run that is killed or that fails leaves it as it was.
class ReplacingOutput final : public OutputStream {
 public:
  ReplacingOutput(SystemCallFaults* faults, int fd, std::string temporary,
                  std::string destination, bool replacing, mode_t finalMode)
      : faults_(faults),
        fd_(fd),
        slot_(rememberTemporary(temporary)),
        temporary_(std::move(temporary)),
        destination_(std::move(destination)),
        replacing_(replacing),
        finalMode_(finalMode) {}
  ~ReplacingOutput() override { discard(); }
  void write(const char* data, std::size_t size) override {
    writeAll(faults_, fd_, data, size);
  }
  void close() override {
    try {
      finish();
      const FolderLocks locks(faults_, {folder()});
      const TerminationHeld held;
      if (!place()) throw Fault(fault_code::kAccessError, errno);
      settle();
    } catch (...) {
      discard();
      throw;
    }
  }
  void discard() override {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
    removeTemporary();
  }
  void abandon() override {
    if (fd_ >= 0) {
      ::fchmod(fd_, finalMode_);
      ::close(std::exchange(fd_, -1));
    }
    if (temporary_.empty()) return;
    if (replacing_ && !swapped_) {
      removeTemporary();
      return;
    }
    if (swapped_) {
      undo();
      return;
    }
    // Where no file stood the lines written so far are kept, unless a file has come meanwhile.
    const FolderLocks locks(faults_, {folder()});
    const TerminationHeld held;
    struct stat there {};
    if (::lstat(destination_.c_str(), &there) != 0 && errno == ENOENT &&
        renameName(faults_, temporary_, destination_) == 0) {
      forgetTemporary(slot_);
      temporary_.clear();
      return;
    }
    removeTemporary();
  }

  // The bytes are complete and the file has its final mode; fault 75 when the system says
  // they are not.
  void finish() {
    if (fd_ < 0) return;
    ::fchmod(fd_, finalMode_);
    const int fd = std::exchange(fd_, -1);
    if (closeDescriptor(faults_, fd) != 0 && errno != EINTR) {
      throw Fault(fault_code::kAccessError, errno);
    }
  }
  std::string folder() const { return parentOf(destination_); }
  // Renames the finished file over its name; false when that fails. An old file is swapped
  // with it where the system can, so that its bytes can be put back until `settle`.
  bool place() {
    if (replacing_) {
#ifdef RENAME_EXCHANGE
      if (injected(faults_, SystemCall::kRename) == 0 &&
          ::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, destination_.c_str(),
                      RENAME_EXCHANGE) == 0) {
        swapped_ = true;
        return true;
      }
      if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != ENOENT) {
        return false;
      }
#endif
    }
    if (renameName(faults_, temporary_, destination_) != 0) return false;
    forgetTemporary(slot_);
    temporary_.clear();
    return true;
  }
  // The old bytes back under the name, after a later output of the pair failed to be placed.
  void undo() {
#ifdef RENAME_EXCHANGE
    if (swapped_ && ::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, destination_.c_str(),
                                RENAME_EXCHANGE) == 0) {
      swapped_ = false;
    }
#endif
    removeTemporary();
  }
  // The pair is in place: the old bytes go.
  void settle() {
    swapped_ = false;
    removeTemporary();
  }

 private:
  void removeTemporary() {
    if (temporary_.empty()) return;
    ::unlink(temporary_.c_str());
    forgetTemporary(slot_);
    temporary_.clear();
  }

  SystemCallFaults* faults_;
  int fd_;
  int slot_;
  std::string temporary_;  // empty once renamed or removed; the old bytes while swapped
  std::string destination_;
  bool replacing_;  // a regular file stood under the name
  mode_t finalMode_;
  bool swapped_ = false;
};

long nameMaxIn(const std::string& directory) {
  const long most = ::pathconf(directory.c_str(), _PC_NAME_MAX);
  return most > 0 ? most : NAME_MAX;
}

constexpr std::string_view kTemporaryMark = ".rivlet-";
constexpr std::size_t kTemporarySuffix = 6;

// A hidden name beside `destination` that tells whose temporary it is and which process
// writes it: ".NAME.rivlet-PID-XXXXXX", never longer than the directory allows, whatever the
// length of the name it stands for (NAME is then cut).
std::string temporaryNameFor(const std::string& destination, unsigned attempt) {
  const std::string directory = parentOf(destination);
  const std::string base = baseOf(destination);
  std::string tail(kTemporaryMark);
  tail += std::to_string(::getpid());
  tail += '-';
  const auto most = static_cast<std::size_t>(nameMaxIn(directory));
  const std::size_t fixed = 1 + tail.size() + kTemporarySuffix;
  const std::size_t room = most > fixed ? most - fixed : 0;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  std::uint64_t mix = static_cast<std::uint64_t>(::getpid()) * 0x9E3779B97F4A7C15ull ^
                      static_cast<std::uint64_t>(now.tv_nsec) ^
                      (static_cast<std::uint64_t>(attempt) << 40);
  static constexpr std::string_view kLetters =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string name = destination.find('/') == std::string::npos ? "" : directory + "/";
  name += '.';
  name += base.substr(0, room);
  name += tail;
  for (std::size_t i = 0; i < kTemporarySuffix; ++i) {
    mix = mix * 6364136223846793005ull + 1442695040888963407ull;
    name += kLetters[(mix >> 33) % kLetters.size()];
  }
  return name;
}

// The process that wrote `entry`, when it is a temporary of a file named `base` in a folder
// whose names hold at most `most` bytes; 0 when it is none.
long writerOf(std::string_view entry, std::string_view base, std::size_t most) {
  if (entry.size() < 1 + kTemporaryMark.size() + 2 + kTemporarySuffix || entry[0] != '.') return 0;
  const std::string_view suffix = entry.substr(entry.size() - kTemporarySuffix);
  if (!std::all_of(suffix.begin(), suffix.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
      })) {
    return 0;
  }
  std::string_view rest = entry.substr(0, entry.size() - kTemporarySuffix);
  if (rest.back() != '-') return 0;
  rest.remove_suffix(1);
  std::size_t digits = 0;
  while (digits < rest.size() && digits < 10 && rest[rest.size() - 1 - digits] >= '0' &&
         rest[rest.size() - 1 - digits] <= '9') {
    ++digits;
  }
  if (digits == 0) return 0;
  const long pid = std::strtol(std::string(rest.substr(rest.size() - digits)).c_str(), nullptr, 10);
  rest.remove_suffix(digits);
  if (!rest.ends_with(kTemporaryMark)) return 0;
  rest.remove_suffix(kTemporaryMark.size());
  const std::string_view head = rest.substr(1);
  // A name cut to the folder's limit stands for every name that begins with what is left.
  const bool ours = head == base || (entry.size() == most && base.starts_with(head));
  return ours && pid > 0 ? pid : 0;
}

// Removes what runs that were killed left of their temporaries for `destination`: files of
// its temporary names whose process is gone. A run still going keeps its own, and so does
// every other program's file.
void removeLeftovers(const std::string& destination) {
  const std::string directory = parentOf(destination);
  const std::string base = baseOf(destination);
  const auto most = static_cast<std::size_t>(nameMaxIn(directory));
  DIR* folder = ::opendir(directory.c_str());
  if (folder == nullptr) return;
  const std::string prefix = destination.find('/') == std::string::npos ? "" : directory + "/";
  while (const dirent* item = ::readdir(folder)) {
    const std::string_view entry = item->d_name;
    const long pid = writerOf(entry, base, most);
    if (pid == 0) continue;
    const std::string path = prefix + std::string(entry);
    // A number of this process is a process before it that had the same number.
    const bool gone = pid == ::getpid() ? !isOwnTemporary(path)
                                        : ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
    struct stat info {};
    if (gone && ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::unlink(path.c_str());
  }
  ::closedir(folder);
}

// What a new file's permission bits are: all that the umask lets a text file have.
mode_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Collapses ".", ".." and repeated slashes of an absolute path without touching the disk.
std::string normaliseLexically(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    auto slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    const std::string part = path.substr(start, slash - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = slash + 1;
  }
  std::string out;
  for (const auto& part : parts) out += "/" + part;
  return out.empty() ? "/" : out;
}

std::string currentDirectory() {
  std::vector<char> buffer(PATH_MAX);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return "/";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

// The name read from the working directory when it is relative, collapsed on the text alone.
std::string lexicallyAbsolute(const std::string& name) {
  return normaliseLexically(!name.empty() && name[0] == '/' ? name
                                                            : currentDirectory() + "/" + name);
}

}  // namespace

int openFaultCode(int error, const std::string& name) {
  switch (error) {
    case ENOENT:
      if (!name.empty() && !isDirectory(parentOf(name))) return fault_code::kPathNotFound;
      return fault_code::kFileNotFound;
    case ENOTDIR:
      return fault_code::kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EBUSY:
      return fault_code::kPermissionDenied;
    case ENXIO:
    case ENODEV:
      return fault_code::kDeviceUnavailable;
    default:
      // Out of descriptors or memory, an I/O error, a code not known here: the file may well
      // exist, so it is never taken as missing.
      return fault_code::kAccessError;
  }
}

namespace {

// The fault of a failed opening, with the system's reason; errno is taken before the fault
// code's own look at the folder can change it.
[[noreturn]] void throwOpenFault(const std::string& name) {
  const int error = errno;
  throw Fault(openFaultCode(error, name), error);
}

}  // namespace

std::unique_ptr<InputStream> PosixFileSystem::openRead(const std::string& name,
                                                       ReadableKinds kinds) {
  const bool regularOnly = kinds == ReadableKinds::kRegularOnly;
  // Without O_NONBLOCK, opening a pipe waits for a writer that may never come.
  const int flags = O_RDONLY | O_CLOEXEC | (regularOnly ? O_NONBLOCK | O_NOCTTY : 0);
  const int fd = openName(faults_, name, flags);
  if (fd < 0) throwOpenFault(name);
  struct stat info {};
  const bool known = ::fstat(fd, &info) == 0;
  if ((known && S_ISDIR(info.st_mode)) || (regularOnly && (!known || !S_ISREG(info.st_mode)))) {
    ::close(fd);
    throw Fault(fault_code::kPermissionDenied);
  }
  if (regularOnly) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return std::make_unique<FdInput>(fd);
}

namespace {

// A device, a pipe or a name that cannot be a new regular file: opened where it is; the
// system's refusal gives the fault. Anything but a device or a pipe is emptied when written.
std::unique_ptr<OutputStream> openInPlace(SystemCallFaults* faults, const std::string& name) {
  const int fd = openName(faults, name, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) throwOpenFault(name);
  struct stat info {};
  const bool special = ::fstat(fd, &info) == 0 && !S_ISREG(info.st_mode);
  return std::make_unique<FdOutput>(faults, fd, !special);
}

bool mayNotReplace(const std::string& file, const struct stat& info) {
  struct stat folder {};
  if (::stat(parentOf(file).c_str(), &folder) != 0 || (folder.st_mode & S_ISVTX) == 0) {
    return false;
  }
  const uid_t me = ::geteuid();
  // The superuser may rename anything.
  return me != 0 && info.st_uid != me && folder.st_uid != me;
}

// The file a name leads to, links followed, so that a link keeps pointing at the replaced file.
std::string linkedFile(const std::string& name) {
  char* resolved = ::realpath(name.c_str(), nullptr);
  if (resolved == nullptr) return name;
  std::string path = resolved;
  std::free(resolved);
  return path;
}

}  // namespace

std::unique_ptr<OutputStream> PosixFileSystem::openWrite(const std::string& name) {
  struct stat old {};
  const bool exists = !name.empty() && ::stat(name.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) return openInPlace(faults_, name);
  std::string destination = name;
  if (exists) {
    destination = linkedFile(name);
    // The old file must be one the run may write: renaming over it would need no more than
    // the folder's permission.
    const int probe =
        openName(faults_, destination, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (probe < 0) throwOpenFault(name);
    ::close(probe);
    // A file the user may write but not replace is written where it is, as before outputs
    // were replaced: in a sticky folder (/tmp) only the owner of the file or of the folder
    // may rename over it.
    if (mayNotReplace(destination, old)) return openInPlace(faults_, name);
  } else {
    struct stat link {};
    if (name.empty() || ::lstat(name.c_str(), &link) == 0 || errno != ENOENT) {
      return openInPlace(faults_, name);
    }
    // The temporary's name is short; the rename at the end must not be the first to find
    // that the real one is too long.
    if (name.size() >= PATH_MAX ||
        baseOf(name).size() > static_cast<std::size_t>(nameMaxIn(parentOf(name)))) {
      throw Fault(fault_code::kAccessError, ENAMETOOLONG);
    }
  }
  removeLeftovers(destination);
  for (unsigned attempt = 0;; ++attempt) {
    std::string temporary = temporaryNameFor(destination, attempt);
    const TerminationHeld held;
    // Readable by nobody else while written: the final bits come at the rename.
    const int fd = openName(faults_, temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST && attempt < 100) continue;
      // A folder that takes no new file: an old file the user may write is written in place.
      if (exists && (errno == EACCES || errno == EPERM)) return openInPlace(faults_, name);
      throwOpenFault(name);
    }
    mode_t finalMode = newFileMode();
    if (exists) {
      // The replacement keeps the old file's owner where the system lets it, and its
      // permission bits.
      if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
        [[maybe_unused]] const int ignored = ::fchown(fd, old.st_uid, old.st_gid);
      }
      finalMode = old.st_mode & 0777;
    }
    return std::make_unique<ReplacingOutput>(faults_, fd, std::move(temporary),
                                             std::move(destination), exists, finalMode);
  }
}

void PosixFileSystem::closeTogether(std::span<OutputStream* const> outputs,
                                    std::size_t& failing) {
  std::vector<ReplacingOutput*> replacing;
  std::vector<std::size_t> positions;
  std::vector<std::string> folders;
  for (failing = 0; failing < outputs.size(); ++failing) {
    OutputStream* output = outputs[failing];
    if (auto* file = dynamic_cast<ReplacingOutput*>(output)) {
      file->finish();
      replacing.push_back(file);
      positions.push_back(failing);
      folders.push_back(file->folder());
    } else {
      output->close();
    }
  }
  if (replacing.empty()) return;
  const FolderLocks locks(faults_, folders);
  const TerminationHeld held;
  for (std::size_t i = 0; i < replacing.size(); ++i) {
    if (replacing[i]->place()) continue;
    const int error = errno;
    failing = positions[i];
    for (std::size_t j = i; j-- > 0;) replacing[j]->undo();
    throw Fault(fault_code::kAccessError, error);
  }
  for (ReplacingOutput* file : replacing) file->settle();
}

std::optional<FileIdentity> PosixFileSystem::identify(const std::string& name) {
  struct stat info {};
  if (name.empty() || ::stat(name.c_str(), &info) != 0) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                      static_cast<std::uint64_t>(info.st_ino)};
}

std::string PosixFileSystem::absolutePath(const std::string& name) {
  // The directory is resolved on disk when it exists, so that two names for one place agree.
  const std::string parent = parentOf(name);
  if (char* resolved = ::realpath(parent.c_str(), nullptr)) {
    std::string path = resolved;
    std::free(resolved);
    const std::string base = baseOf(name);
    if (base.empty() || base == ".") return path;
    if (base == "..") return normaliseLexically(path + "/..");
    return path == "/" ? "/" + base : path + "/" + base;
  }
  return lexicallyAbsolute(name);
}

std::string PosixFileSystem::lexicalPath(const std::string& name) {
  return lexicallyAbsolute(name);
}

NameKind PosixFileSystem::nameKind(const std::string& name) {
  struct stat info {};
  if (name.empty()) return NameKind::kMissing;
  if (::stat(name.c_str(), &info) == 0) {
    if (S_ISREG(info.st_mode)) return NameKind::kRegularFile;
    if (S_ISDIR(info.st_mode)) return NameKind::kDirectory;
    return NameKind::kOther;
  }
  if (::lstat(name.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) return NameKind::kBrokenLink;
  return NameKind::kMissing;
}

bool PosixFileSystem::hasStatus(const std::string& name) {
  struct stat info {};
  if (untilNotInterrupted([&] { return ::stat(name.c_str(), &info); }) == 0) return true;
  if (errno == ENOENT || errno == ENOTDIR) return false;
  throwOpenFault(name);
}

bool PosixFileSystem::foldsCase(const std::string& directory) {
  auto withCase = [](std::string text, char (*change)(char)) {
    for (char& c : text) c = change(c);
    return text;
  };
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const std::string base = baseOf(temporaryNameFor(directory + "/rivlet-case", attempt));
    const std::string lower = directory + "/" + withCase(base, lowerCase);
    const std::string upper = directory + "/" + withCase(base, upperCase);
    const TerminationHeld held;
    const int fd = openName(faults_, lower, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      // A folder that cannot be asked is taken to keep case apart; opening in it then fails
      // with its own fault.
      if (errno == EEXIST) continue;
      return false;
    }
    const int slot = rememberTemporary(lower);
    ::close(fd);
    struct stat made {};
    struct stat other {};
    const bool same = ::stat(lower.c_str(), &made) == 0 && ::stat(upper.c_str(), &other) == 0 &&
                      made.st_dev == other.st_dev && made.st_ino == other.st_ino;
    ::unlink(lower.c_str());
    forgetTemporary(slot);
    return same;
  }
  return false;
}

PosixConsoleDevice::PosixConsoleDevice() : interactive_(::isatty(STDOUT_FILENO) == 1) {}

void PosixConsoleDevice::write(std::string_view bytes) {
  const char* data = bytes.data();
  std::size_t size = bytes.size();
  while (size > 0) {
    const ssize_t put = ::write(STDOUT_FILENO, data, size);
    if (put < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        // A console set to non-blocking by whoever started us: wait until it takes more.
        pollfd ready{STDOUT_FILENO, POLLOUT, 0};
        if (::poll(&ready, 1, -1) >= 0 || errno == EINTR) continue;
      }
      return;  // a closed or broken console loses its text, never the conversion
    }
    data += put;
    size -= static_cast<std::size_t>(put);
  }
}

std::optional<LocalTime> PosixClock::now() {
  if (const char* fixed = std::getenv("SOURCE_DATE_EPOCH")) {
    if (const auto stamp = epochStamp(fixed)) return stamp;
  }
  const std::time_t seconds = std::time(nullptr);
  if (seconds == static_cast<std::time_t>(-1)) return std::nullopt;
  std::tm parts{};
  if (::localtime_r(&seconds, &parts) == nullptr) return std::nullopt;
  return LocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                   parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

std::int64_t PosixClock::milliseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

PosixKeyInput::PosixKeyInput() : interactive_(::isatty(STDIN_FILENO) == 1) {}

void PosixKeyInput::waitForKey() {
  char c = 0;
  for (;;) {
    const ssize_t got = ::read(STDIN_FILENO, &c, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got != 1 || c == '\n') return;
  }
}

void reserveStandardStreams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    // open gives the lowest free number, which is this one; anything else is not ours to keep.
    if (opened >= 0 && opened != fd) ::close(opened);
  }
}

void ignoreFileSizeSignal() { ::signal(SIGXFSZ, SIG_IGN); }

void removeTemporariesOnTermination() {
  for (const int signal : kTerminationSignals) {
    struct sigaction action {};
    // A signal ignored by whoever started the program (nohup) stays ignored.
    if (::sigaction(signal, nullptr, &action) != 0 || action.sa_handler == SIG_IGN) continue;
    action = {};
    action.sa_handler = removeTemporariesAndEnd;
    sigemptyset(&action.sa_mask);
    for (const int other : kTerminationSignals) sigaddset(&action.sa_mask, other);
    ::sigaction(signal, &action, nullptr);
  }
}

std::string programDirectory(const char* argv0) {
  std::string path;
  if (char* resolved = ::realpath("/proc/self/exe", nullptr)) {
    path = resolved;
    std::free(resolved);
  } else if (argv0 != nullptr && std::string_view(argv0).find('/') != std::string_view::npos) {
    if (char* fallback = ::realpath(argv0, nullptr)) {
      path = fallback;
      std::free(fallback);
    }
  }
  return path.empty() ? std::string() : parentOf(path);
}

}  // namespace rivlet
