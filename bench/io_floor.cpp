// The floor under a conversion's time: a process that reads a listing and writes as many bytes
// as a conversion of it writes, to a target and a report, each through a temporary file beside
// it that is renamed over its name, in the same 256 KiB chunks as rivlet. Nothing is looked at.
//
//   io_floor SOURCE TARGET TARGET_BYTES REPORT REPORT_BYTES

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kChunk = 1 << 18;

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "io_floor: %s: %s\n", what.c_str(), std::strerror(errno));
  std::exit(1);
}

void writeAll(int fd, const char* data, std::size_t size, const std::string& name) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      fail(name);
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

// Writes `bytes` bytes, taken over and over from `content`, to `name` through a temporary.
void writeThrough(const std::string& name, unsigned long long bytes, const std::vector<char>& content) {
  const std::size_t slash = name.rfind('/');
  const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  std::string temporary(name, 0, base);
  temporary.append(1, '.').append(name, base, std::string::npos).append(".XXXXXX");
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) fail(temporary);
  std::size_t at = 0;
  while (bytes > 0) {
    const std::size_t size = static_cast<std::size_t>(
        std::min<unsigned long long>(bytes, std::min(kChunk, content.size() - at)));
    writeAll(fd, content.data() + at, size, temporary);
    bytes -= size;
    at = (at + size) % content.size();
  }
  if (::close(fd) != 0) fail(temporary);
  if (::rename(temporary.c_str(), name.c_str()) != 0) fail(name);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: io_floor SOURCE TARGET TARGET_BYTES REPORT REPORT_BYTES\n");
    return 2;
  }
  const int in = ::open(argv[1], O_RDONLY | O_CLOEXEC);
  if (in < 0) fail(argv[1]);
  std::vector<char> content;
  std::vector<char> chunk(kChunk);
  for (;;) {
    const ssize_t got = ::read(in, chunk.data(), chunk.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      fail(argv[1]);
    }
    if (got == 0) break;
    // Only the first chunk is kept: the bytes written need not be the listing's.
    if (content.empty()) content.assign(chunk.begin(), chunk.begin() + got);
  }
  ::close(in);
  if (content.empty()) content.push_back(' ');
  writeThrough(argv[2], std::strtoull(argv[3], nullptr, 10), content);
  writeThrough(argv[4], std::strtoull(argv[5], nullptr, 10), content);
  return 0;
}
