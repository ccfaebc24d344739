#include "primitives/posix_platform.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <string_view>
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
      if (errno != EINTR) throw Fault(fault_code::kAccessError);
    }
  }

 private:
  int fd_;
};

class FdOutput final : public OutputStream {
 public:
  explicit FdOutput(int fd) : fd_(fd) {}
  ~FdOutput() override {
    if (fd_ >= 0) ::close(fd_);
  }
  void write(const char* data, std::size_t size) override {
    while (size > 0) {
      const ssize_t put = ::write(fd_, data, size);
      if (put < 0) {
        if (errno == EINTR) continue;
        throw Fault(fault_code::kAccessError);
      }
      data += put;
      size -= static_cast<std::size_t>(put);
    }
  }
  void close() override {
    const int fd = fd_;
    fd_ = -1;
    if (fd >= 0 && ::close(fd) != 0 && errno != EINTR) throw Fault(fault_code::kAccessError);
  }

 private:
  int fd_;
};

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
    case EWOULDBLOCK:
      return fault_code::kPermissionDenied;
    case ENXIO:
    case ENODEV:
#ifdef ENOMEDIUM
    case ENOMEDIUM:
#endif
      return fault_code::kDeviceUnavailable;
    case EIO:
    case ENOSPC:
    case EDQUOT:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:
      return fault_code::kAccessError;
    default:
      return fault_code::kFileNotFound;
  }
}

std::unique_ptr<InputStream> PosixFileSystem::openRead(const std::string& name) {
  int fd;
  do {
    fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) throw Fault(openFaultCode(errno, name));
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    throw Fault(fault_code::kPermissionDenied);
  }
  return std::make_unique<FdInput>(fd);
}

std::unique_ptr<OutputStream> PosixFileSystem::openWrite(const std::string& name) {
  int fd;
  do {
    fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) throw Fault(openFaultCode(errno, name));
  return std::make_unique<FdOutput>(fd);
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
  const std::string absolute =
      !name.empty() && name[0] == '/' ? name : currentDirectory() + "/" + name;
  return normaliseLexically(absolute);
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
