/*
 * Runs a command-line program as a child process in throwaway folders and checks its output, exit
 * status and effect on files. A Sandbox holds its own copy of the binary and passes each run to
 * RunningProgram, which forks, collects both output streams through pump and learns the exit
 * status in reap. A test can drive a live program with readUntil, sendInput and sendSignal, but
 * finish must come last, because it closes the input, drains the outputs and returns the result.
 * runAndCheck wraps one run between two folder listings, so unexpected files show up as failures
 * too. Golden cases are loaded from disk, and the text helpers build the messages and report parts
 * that tests compare against.
 */
#include "e2e/e2e_support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "support/test_support.h"

namespace rivlet::e2e {

namespace fs = std::filesystem;

namespace {

// Limit for the draining loop in finish. The message added there after a kill says "a minute", so
// the two must change together.
constexpr int kRunTimeoutMilliseconds = 60 * 1000;

// Replaces the whole content of the file. Binary mode keeps CR LF pairs and other bytes as given,
// and a failed open or write throws, so a test does not go on with a missing input.
void writeAll(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + file.string());
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

// Setting the descriptor to -1 makes a second call harmless and marks the stream as ended for
// pump, sendInput and finish.
void closeQuietly(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

/// Clears the immutable and append-only flags of a regular file, as `chattr -i -a` does.
void clearFileFlags(const fs::path& file) {
  // O_NONBLOCK keeps the open from waiting on a FIFO, and O_NOFOLLOW refuses a link, so a file
  // outside the folder being cleaned is never touched.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  int flags = 0;
  if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
      (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0) {
    flags &= ~(FS_IMMUTABLE_FL | FS_APPEND_FL);
    ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
  }
  ::close(fd);
}

}  // namespace

// Changes only the immutable bit and writes the other flags back as they were read. The result is
// false when the entry cannot be opened, the file system has no such flags or the process lacks
// the privilege, so a caller can tell whether the flag took effect.
bool setImmutable(const fs::path& entry, bool on) {
  const int fd = ::open(entry.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return done;
}

namespace {

/// One entry of a sandbox listing: what it is and, for a file or a link, what it holds.
struct Entry {
  enum class Kind { kFile, kLink, kDirectory, kOther } kind;
  std::string content;  // a file's bytes, a link's target
  // Compares kind and content together; the map comparison of the program's folder in runAndCheck
  // relies on it.
  bool operator==(const Entry&) const = default;
};

std::string kindName(Entry::Kind kind) {
  switch (kind) {
    case Entry::Kind::kFile:
      return "a file";
    case Entry::Kind::kLink:
      return "a symbolic link";
    case Entry::Kind::kDirectory:
      return "a folder";
    case Entry::Kind::kOther:
      return "a special file";
  }
  return "?";
}

/// Every entry under `root`, by its path relative to it; links are not followed.
std::map<std::string, Entry> listing(const fs::path& root) {
  // Maps each path to a snapshot that holds full contents, so two listings taken around a run can
  // be compared without going back to the disk.
  std::map<std::string, Entry> entries;
  std::error_code error;
  for (fs::recursive_directory_iterator it(root, error), end; !error && it != end;
       it.increment(error)) {
    // Asks about the entry itself. With the status of the target, a link to a file would be listed
    // as a file and a dangling link as missing.
    const fs::file_status status = it->symlink_status();
    Entry entry{Entry::Kind::kOther, {}};
    if (fs::is_symlink(status)) {
      entry = {Entry::Kind::kLink, fs::read_symlink(it->path()).string()};
    } else if (fs::is_directory(status)) {
      entry = {Entry::Kind::kDirectory, {}};
    } else if (fs::is_regular_file(status)) {
      entry = {Entry::Kind::kFile, testing::readFileBytes(it->path())};
    }
    // Keys are relative, such as "sub/A.BA", so they match the names used in Expectation::files.
    entries.emplace(it->path().lexically_relative(root).string(), std::move(entry));
  }
  return entries;
}

// The size test must come first: with a tail longer than the text, the unsigned subtraction would
// wrap around and substr would throw.
bool endsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

}  // namespace

// Builds the argument, environment and limit arrays before the fork, because the child may not
// allocate memory safely between fork and exec. After the fork the parent keeps only its own ends
// of the streams.
RunningProgram::RunningProgram(const std::string& program,
                               const std::vector<std::string>& arguments,
                               const RunOptions& options) {
  // Owns the characters that argv points to. The pointers are taken once the vector is complete,
  // since a later push_back could move the strings and leave them dangling.
  std::vector<std::string> argvText;
  // Changes only the name the program sees as its own; execve still starts the file given in
  // `program`.
  argvText.push_back(options.argv0.empty() ? program : options.argv0);
  argvText.insert(argvText.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& argument : argvText) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const std::string workingDirectory = options.workingDirectory;
  using Resource = decltype(RLIMIT_FSIZE);  // an enumeration in some C libraries
  std::vector<std::pair<Resource, rlimit>> limits;
  for (const auto& [resource, bytes] : options.limits) {
    // Soft and hard limits get the same value, so an unprivileged child cannot raise the soft one
    // again.
    limits.emplace_back(static_cast<Resource>(resource),
                        rlimit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)});
  }
  std::vector<std::string> environmentText;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string_view entry(*variable);
    // Compares names up to the equals sign, so an extra "TZ=UTC" replaces an inherited "TZ=CET"
    // but leaves "TZDIR=/x" alone.
    const bool replaced = std::any_of(
        options.environment.begin(), options.environment.end(), [&](const std::string& extra) {
          const auto equals = extra.find('=');
          return entry.substr(0, entry.find('=')) == std::string_view(extra).substr(0, equals);
        });
    // A table the tester keeps for their own runs must not stand in for the sandbox's.
    if (!replaced && !entry.starts_with("RIVLET_TABLE=")) environmentText.emplace_back(entry);
  }
  // Added after the filter, so a RIVLET_TABLE that the test itself sets still reaches the program.
  environmentText.insert(environmentText.end(), options.environment.begin(),
                         options.environment.end());
  std::vector<char*> environment;
  for (std::string& entry : environmentText) environment.push_back(entry.data());
  environment.push_back(nullptr);

  int out[2] = {-1, -1};
  int err[2] = {-1, -1};
  int in[2] = {-1, -1};
  // Errors always use a pipe, even when the output is a terminal, so the two streams stay apart.
  // Close-on-exec keeps the original descriptors out of the program; the copies that dup2 makes in
  // the child do survive exec.
  if (::pipe2(err, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category());
  const bool terminal = options.terminal || options.terminalInput;
  if (options.inputPipe) {
    if (::pipe2(in, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category());
  } else if (!options.terminalInput) {
    // Without a pipe or terminal the program reads an immediate end of input instead of waiting on
    // the tester's keyboard. in[1] stays -1, which turns sendInput into a no-op.
    in[0] = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  }
  if (terminal) {
    // The parent holds this controlling side, and the child gets the terminal side opened below.
    // O_NOCTTY keeps the terminal from becoming the test process's controlling terminal.
    out[0] = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (out[0] < 0 || ::grantpt(out[0]) != 0 || ::unlockpt(out[0]) != 0) {
      throw std::system_error(errno, std::generic_category(), "posix_openpt");
    }
    out[1] = ::open(::ptsname(out[0]), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios mode;
    if (out[1] < 0 || ::tcgetattr(out[1], &mode) != 0) {
      throw std::system_error(errno, std::generic_category(), "pseudo-terminal");
    }
    ::cfmakeraw(&mode);  // no LF to CR LF, no echo: the bytes arrive as written
    ::tcsetattr(out[1], TCSANOW, &mode);
    if (options.terminalInput) {
      // Duplicates give input and output separate descriptors for the same terminal, so closing
      // input_ leaves output_ readable and no descriptor is closed twice.
      in[0] = ::fcntl(out[1], F_DUPFD_CLOEXEC, 0);
      in[1] = ::fcntl(out[0], F_DUPFD_CLOEXEC, 0);
      if (in[0] < 0 || in[1] < 0) throw std::system_error(errno, std::generic_category(), "dup");
    }
  } else if (::pipe2(out, O_CLOEXEC) != 0) {
    throw std::system_error(errno, std::generic_category(), "pipe2");
  }

  // A write to the input of a child that has already ended must fail, not kill the test.
  if (options.inputPipe) ::signal(SIGPIPE, SIG_IGN);
  pid_ = ::fork();
  if (pid_ < 0) throw std::system_error(errno, std::generic_category(), "fork");
  if (pid_ == 0) {
    // Only async-signal-safe calls from here to exec.
    ::signal(SIGPIPE, SIG_DFL);
    // The check on in[0] also catches a failed open of /dev/null. Setup failures end with 126 and
    // a failed exec with 127, so they reach the test as an exit status.
    if (in[0] < 0 || ::dup2(in[0], STDIN_FILENO) < 0 || ::dup2(out[1], STDOUT_FILENO) < 0 ||
        ::dup2(err[1], STDERR_FILENO) < 0) {
      ::_exit(126);
    }
    if (!workingDirectory.empty() && ::chdir(workingDirectory.c_str()) != 0) ::_exit(126);
    // Set just before exec, so the limits bear on the program and not on the test process.
    for (const auto& [resource, limit] : limits) {
      if (::setrlimit(resource, &limit) != 0) ::_exit(126);
    }
    ::execve(program.c_str(), argv.data(), environment.data());
    ::_exit(127);
  }
  // The parent must drop the child's ends: while it held a write end itself, reading the pipe
  // would never report the end.
  closeQuietly(in[0]);
  closeQuietly(out[1]);
  closeQuietly(err[1]);
  output_ = out[0];
  errors_ = err[0];
  input_ = in[1];
}

// Kills and reaps a program that a test left unfinished, for instance after a failed assertion, so
// neither a running process nor a zombie stays behind.
RunningProgram::~RunningProgram() {
  closeQuietly(input_);
  closeQuietly(output_);
  closeQuietly(errors_);
  if (!ended_ && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    reap(true);
  }
}

// Reads what is ready within `timeoutMs`; false once both outputs have ended.
bool RunningProgram::pump(int timeoutMs) {
  if (output_ < 0 && errors_ < 0) return false;
  // poll ignores negative descriptors, so a stream that has already ended can keep its place in
  // the array.
  pollfd fds[2] = {{output_, POLLIN, 0}, {errors_, POLLIN, 0}};
  const int ready = ::poll(fds, 2, timeoutMs);
  if (ready < 0 && errno != EINTR) throw std::system_error(errno, std::generic_category());
  // A timeout or an interrupted wait also returns true: the result means that a stream is still
  // open, not that bytes arrived.
  if (ready <= 0) return true;
  char buffer[65536];
  for (int i = 0; i < 2; ++i) {
    // A hang-up counts as readable, because the read that follows fetches any remaining bytes or
    // meets the end and closes the stream.
    if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
    const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
    if (got > 0) {
      (i == 0 ? result_.console : result_.errors).append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      // The end of a pipe, or EIO on a terminal whose last writer has gone.
      closeQuietly(i == 0 ? output_ : errors_);
    }
  }
  return true;
}

// Collects the exit status once. The early return matters because, after a successful waitpid, the
// process number no longer belongs to this child.
void RunningProgram::reap(bool block) {
  if (ended_) return;
  int status = 0;
  pid_t got;
  while ((got = ::waitpid(pid_, &status, block ? 0 : WNOHANG)) < 0 && errno == EINTR) {
  }
  // With WNOHANG, waitpid returns 0 while the child still runs, and ended_ then stays false.
  if (got != pid_) return;
  ended_ = true;
  if (WIFEXITED(status)) {
    status_ = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    // Follows the shell convention: a child killed by SIGKILL, signal 9, gets status 137.
    status_ = 128 + WTERMSIG(status);
  }
}

// Searches all console output since the start, so text that arrived before the call counts at
// once. Errors are collected as well while it waits, which keeps the child from blocking on a full
// error pipe.
bool RunningProgram::readUntil(std::string_view text, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (result_.console.find(text) == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    // Waits in slices of at most 100 ms. It gives up at the deadline or once both streams have
    // ended, as nothing more can arrive then.
    if (left <= 0 || !pump(static_cast<int>(std::min<long long>(left, 100)))) {
      return result_.console.find(text) != std::string::npos;
    }
  }
  return true;
}

// Does nothing after the child has been reaped, since the system may have given its number to
// another process.
void RunningProgram::sendSignal(int signal) {
  if (!ended_ && pid_ > 0) ::kill(pid_, signal);
}

bool RunningProgram::running() {
  reap(false);
  return !ended_;
}

// Keeps reading while it waits; otherwise a program with much output would fill the pipe and never
// end. The output stays in result_ for finish to return.
bool RunningProgram::waitForEnd(int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (running()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // Once both streams have ended, pump returns at once, so the sleep prevents a busy loop while
    // the process is still exiting.
    if (!pump(20)) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// Repeats partial writes until all bytes are out. An error such as EPIPE from a program that has
// ended stops it silently; the constructor ignores SIGPIPE for piped input so that the error can
// be seen here.
void RunningProgram::sendInput(std::string_view bytes) {
  while (!bytes.empty() && input_ >= 0) {
    const ssize_t put = ::write(input_, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) break;
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

// Closing a piped input first lets a program that reads to the end of its input finish. The result
// covers everything since the start, including what readUntil has already seen.
ProgramRun RunningProgram::finish() {
  closeQuietly(input_);
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kRunTimeoutMilliseconds);
  bool killed = false;
  while (output_ >= 0 || errors_ >= 0) {
    // A terminal may not report its end: once the child has gone, stop when nothing more
    // comes.
    if (output_ >= 0 && errors_ < 0 && !running()) {
      // Bytes written just before the exit may still sit in the terminal, so it stops only after
      // 50 ms without anything to read.
      pollfd probe{output_, POLLIN, 0};
      if (::poll(&probe, 1, 50) <= 0) break;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid_, SIGKILL);
      killed = true;
      break;
    }
    pump(100);
  }
  closeQuietly(output_);
  closeQuietly(errors_);
  reap(true);
  result_.status = status_;
  // Goes into the errors, where runAndCheck shows it beside each failure, so a timeout is not
  // mistaken for a plain wrong status.
  if (killed) result_.errors += "\n[the run took longer than a minute and was killed]";
  return result_;
}

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const RunOptions& options) {
  return RunningProgram(program, arguments, options).finish();
}

TempDir::TempDir() {
  // mkdtemp replaces the X's in place, so the pattern needs a writable string and afterwards holds
  // the real path.
  std::string pattern = (fs::temp_directory_path() / "rivlet-e2e-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "mkdtemp");
  }
  path_ = pattern;
}

// Undoes what tests do to provoke failures, such as taking away permissions or setting the
// immutable flag, since either could stop the removal. Errors go to an error code because a
// destructor must not throw.
TempDir::~TempDir() {
  std::error_code error;
  ::chmod(path_.c_str(), 0700);
  for (fs::recursive_directory_iterator it(path_, error), end; !error && it != end;
       it.increment(error)) {
    const fs::file_status status = it->symlink_status();
    // The folder gets its permissions back before the iterator's next step enters it; afterwards
    // would be too late to list its entries.
    if (fs::is_directory(status)) {
      ::chmod(it->path().c_str(), 0700);
    } else if (fs::is_regular_file(status)) {
      clearFileFlags(it->path());
    }
  }
  fs::remove_all(path_, error);
}

// Gives every sandbox a private copy of the binary, so tests can fill or check the folder beside
// the program without touching the build tree. The mode is set outright and does not depend on
// that of the built file.
Sandbox::Sandbox() {
  const fs::path program = programPath();
  fs::copy_file(RIVLET_BINARY, program);
  fs::permissions(program, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
}

// Puts real paths in place of the markers in expected text, because the temporary folder differs
// on each run. The search resumes after the inserted text, so a replacement containing its own
// marker cannot loop forever.
std::string Sandbox::expand(std::string text) const {
  auto replaceAll = [&](std::string_view from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
      text.replace(at, from.size(), to);
    }
  };
  replaceAll(kProgramFolder, programDir().string());
  replaceAll(kInstalledTable, RIVLET_INSTALLED_TABLE);
  return text;
}

void Sandbox::writeTable(std::string_view bytes) const { writeAll(tablePath(), bytes); }

void Sandbox::writeFile(std::string_view name, std::string_view bytes) const {
  writeAll(path(name), bytes);
}

std::string Sandbox::readFile(std::string_view name) const {
  return testing::readFileBytes(path(name));
}

bool Sandbox::exists(std::string_view name) const {
  // lstat looks at the name itself, so a dangling link counts as present.
  struct stat info;
  return ::lstat(path(name).c_str(), &info) == 0;
}

void Sandbox::makeDirectory(std::string_view name) const { fs::create_directory(path(name)); }

namespace {

// A folder chosen by the caller wins; otherwise relative file names resolve inside the sandbox.
RunOptions inWorkingFolder(RunOptions options, const fs::path& folder) {
  if (options.workingDirectory.empty()) options.workingDirectory = folder.string();
  return options;
}

}  // namespace

ProgramRun Sandbox::run(const std::vector<std::string>& arguments,
                        const RunOptions& options) const {
  return runProgram(programPath().string(), arguments, inWorkingFolder(options, dir()));
}

// The caller owns the running program, and dropping the pointer kills it if it has not ended.
std::unique_ptr<RunningProgram> Sandbox::start(const std::vector<std::string>& arguments,
                                               RunOptions options) const {
  return std::make_unique<RunningProgram>(programPath().string(), arguments,
                                          inWorkingFolder(std::move(options), dir()));
}

// Reports a mismatch as a non-fatal failure, so the caller's later checks still run. Texts up to
// 64 KiB each go whole to firstDifference; if either is larger, only a short window around the
// mismatch is shown.
void expectSameBytes(std::string_view what, std::string_view expected, std::string_view actual) {
  if (expected == actual) return;
  constexpr std::size_t kShowWhole = 64 * 1024;
  if (expected.size() <= kShowWhole && actual.size() <= kShowWhole) {
    ADD_FAILURE() << what << " differs (expected " << expected.size() << " bytes, got "
                  << actual.size() << ") at " << testing::firstDifference(expected, actual);
    return;
  }
  // Stops at the end of the shorter text, so when one is a prefix of the other the position is the
  // shorter length.
  const auto mismatch =
      std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
  const auto at = static_cast<std::size_t>(mismatch.first - expected.begin());
  // Starts 32 bytes early for context: a mismatch at 70000 shows bytes 69968 to 70031, and one at
  // 10 starts from 0 instead of wrapping below zero.
  const std::size_t from = at < 32 ? 0 : at - 32;
  ADD_FAILURE() << what << " differs (expected " << expected.size() << " bytes, got "
                << actual.size() << ") from byte " << at << "\n  expected: "
                << testing::visible(expected.substr(std::min(from, expected.size()), 64))
                << "\n  actual:   "
                << testing::visible(actual.substr(std::min(from, actual.size()), 64));
}

// Checks the console, the status and each expected file, then compares the listings, so anything
// created, changed or removed outside expected.files fails too. Every check is non-fatal, so one
// run can report several differences.
ProgramRun runAndCheck(const Sandbox& sandbox, const std::vector<std::string>& arguments,
                       const Expectation& expected, const RunOptions& options) {
  const std::map<std::string, Entry> before = listing(sandbox.dir());
  const std::map<std::string, Entry> programBefore = listing(sandbox.programDir());
  const ProgramRun run = sandbox.run(arguments, options);
  // Attaches the program's error output to each failure reported below, where it often explains
  // the cause.
  SCOPED_TRACE(run.errors.empty() ? std::string("standard error: (empty)")
                                  : "standard error: " + testing::visible(run.errors));

  expectSameBytes("the console", sandbox.expand(expected.console), run.console);
  EXPECT_EQ(run.status, expected.status) << "exit status";

  for (const auto& [name, bytes] : expected.files) {
    struct stat info;
    if (::lstat(sandbox.path(name).c_str(), &info) != 0) {
      ADD_FAILURE() << "the file " << name << " was not created";
      continue;
    }
    if (S_ISDIR(info.st_mode)) {
      ADD_FAILURE() << name << " is a folder, not a file";
      continue;
    }
    const std::string actual = sandbox.readFile(name);
    // Reports carry the time of the run, so they are compared with it masked; the expected text
    // must hold the masked form.
    if (endsWith(name, ".RPT")) {
      expectSameBytes("the file " + name + " (Date/Time masked)", sandbox.expand(bytes),
                      testing::maskDateTime(actual));
    } else {
      expectSameBytes("the file " + name, sandbox.expand(bytes), actual);
    }
  }

  const std::map<std::string, Entry> after = listing(sandbox.dir());
  for (const auto& [name, entry] : after) {
    // Expected files were compared above, and a run may overwrite them.
    if (expected.files.contains(name)) continue;
    const auto old = before.find(name);
    if (old == before.end()) {
      ADD_FAILURE() << "the run left " << kindName(entry.kind)
                    << " that it must not create: " << name;
    } else if (old->second.kind != entry.kind) {
      ADD_FAILURE() << name << " was " << kindName(old->second.kind) << " and is now "
                    << kindName(entry.kind);
    } else if (old->second.content != entry.content) {
      expectSameBytes(name + ", which the run must leave as it was", old->second.content,
                      entry.content);
    }
  }
  for (const auto& [name, entry] : before) {
    if (!after.contains(name)) ADD_FAILURE() << "the run removed " << name;
  }

  // The program's folder is no place for a user's files: nothing appears or changes there.
  const std::map<std::string, Entry> programAfter = listing(sandbox.programDir());
  if (programAfter != programBefore) {
    // Gathers all changed names into one failure. New and altered entries come from the second
    // listing, removed ones from the first.
    std::string changed;
    for (const auto& [name, entry] : programAfter) {
      const auto old = programBefore.find(name);
      if (old == programBefore.end() || old->second != entry) changed += " " + name;
    }
    for (const auto& [name, entry] : programBefore) {
      if (!programAfter.contains(name)) changed += " " + name + " (removed)";
    }
    ADD_FAILURE() << "the run changed the folder beside the program:" << changed;
  }
  return run;
}

// Takes one argument per line, so arguments may contain spaces. "A.BA\nB.NEC\n" gives two
// arguments, as the last newline adds none, while a blank line gives an empty argument.
std::vector<std::string> parseArguments(std::string_view argsFile) {
  std::vector<std::string> arguments;
  std::size_t start = 0;
  while (start < argsFile.size()) {
    const std::size_t end = argsFile.find('\n', start);
    if (end == std::string_view::npos) {
      arguments.emplace_back(argsFile.substr(start));
      break;
    }
    arguments.emplace_back(argsFile.substr(start, end - start));
    start = end + 1;
  }
  return arguments;
}

// Sorts the files of a case folder by name into arguments, expected results and inputs. Any name
// it does not recognise becomes an input, so a stray file ends up in the case.
GoldenCase loadGoldenCase(const fs::path& folder) {
  GoldenCase golden;
  golden.name = folder.filename().string();
  bool haveConsole = false;
  bool haveStatus = false;
  for (const fs::directory_entry& item : fs::directory_iterator(folder)) {
    const std::string name = item.path().filename().string();
    if (!item.is_regular_file()) {
      throw std::runtime_error("golden case " + golden.name + ": " + name + " is not a file");
    }
    const std::string bytes = testing::readFileBytes(item.path());
    static constexpr std::string_view kExpected = "expected.";
    if (name == "args") {
      golden.arguments = parseArguments(bytes);
    } else if (name == "about") {
      // A description for the reader.
    } else if (name == "expected.console") {
      golden.expected.console = bytes;
      haveConsole = true;
    } else if (name == "expected.status") {
      // stoi stops at the newline that ends the file, so "0\n" reads as 0, and text without a
      // leading number throws.
      golden.expected.status = std::stoi(bytes);
      haveStatus = true;
    } else if (name.starts_with(kExpected)) {
      // The rest of the name is the file the run must produce: "expected.DEMO.NEC" describes
      // DEMO.NEC. The console and status names share this prefix and so must be tested earlier.
      golden.expected.files[name.substr(kExpected.size())] = bytes;
    } else {
      golden.inputs[name] = bytes;
    }
  }
  // Without this, a forgotten file would quietly leave a default expectation in place.
  if (!haveConsole || !haveStatus) {
    throw std::runtime_error("golden case " + golden.name +
                             " needs expected.console and expected.status");
  }
  return golden;
}

std::vector<fs::path> goldenCaseFolders() {
  std::vector<fs::path> folders;
  for (const fs::directory_entry& item :
       fs::directory_iterator(fs::path(RIVLET_SOURCE_DIR) / "tests" / "e2e" / "cases")) {
    if (item.is_directory()) folders.push_back(item.path());
  }
  // Directory order is unspecified, so sorting keeps the order of the cases the same from run to
  // run.
  std::sort(folders.begin(), folders.end());
  return folders;
}

namespace text {

std::string banner() {
  return "RIVLET v2.1 - TRS-80 Model 100 to NEC PC-8201 BASIC conversion utility.\n"
         "Free software, provided as is, without any warranty.\n"
         "\n";
}

std::string tableWarnings(std::string_view places) {
  return "** Warning: NEC100.DAT doesn't exist!\n"
         "** No CALL, POKE, or PEEK translation can be performed.\n"
         "** Looked for the address table in: " +
         std::string(places) + "\n\n";
}

std::string contacts() {
  return "\n"
         "Web site                     https://rivlet.example.org/\n"
         "E-Mail                       rivlet@example.org\n";
}

std::string usage() {
  return "Usage:\n"
         "         RIVLET source.ext target.ext\n"
         "\n"
         "Absolute conversions performed: PRINT@ to LOCATE\n"
         "                                HIMEM to appropriate NEC PEEK addresses\n"
         "\n"
         "Conversions attempted:  CALL (m100 address)  to  EXEC (NEC address)\n"
         "                        POKE (m100 address)  to  POKE (NEC address)\n"
         "                        PEEK (m100 address)  to  PEEK (NEC address)\n"
         "\n"
         "Any conversions that fail will be reported, as well as any BASIC statements\n"
         "that warrant investigation, such as:\n"
         "\n"
         "   MDM:, COM:, VARPTR, MID$, KEY ON, KEY OFF, ON KEY GOSUB,\n"
         "   SAVEM, LOADM, MAXRAM.\n"
         "\n"
         "The requirement for either VORSET.CO or ZELTRA.CO will reported.\n"
         "\n"
         "The author can be reached via:\n" +
         contacts();
}

std::string prompt() { return "\nPress enter to continue"; }

std::string done() { return "=done=\n"; }

std::string abortEnd() { return "<conversion aborted>\n"; }

std::string reason(std::string_view name, std::string_view why) {
  return std::string(name) + ": " + std::string(why) + "\n";
}

// An empty reason leaves out its whole line, not just its text. Checkpoint 3 with code 7 prints as
// "3/7".
std::string fatalEnd(int checkpoint, int code, std::string_view reason) {
  return "\n" + (reason.empty() ? std::string() : std::string(reason) + "\n") +
         "**FATAL INTERNAL ERROR: " + std::to_string(checkpoint) + "/" + std::to_string(code) +
         "\n"
         "Report this to Quillon at one of these places:\n" +
         contacts() +
         "\n"
         "Please include a copy of the Model 100 program you are trying to convert.\n"
         "\n";
}

std::string runStart(std::string_view source, std::string_view target, std::string_view report) {
  return "Original:  " + std::string(source) + "\nCreating:  " + std::string(target) + ", " +
         std::string(report) + "\n";
}

// Ends every line with CR LF, the last one included, so an empty string in the list yields a blank
// line.
std::string crlfLines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

std::string ruleLine() { return "- - - - - - - - - - - - - - - - - - - - - - - - - - -"; }

// The date line is a fixed mask, which fits because runAndCheck masks the date in a report before
// comparing it.
std::string reportHeader(std::string_view source, std::string_view target,
                         std::string_view table) {
  return crlfLines(
      {"RIVLET v2.1 - Conversion of " + std::string(source) + " to " + std::string(target),
       "Date/Time: mm-dd-yyyy hh:mm:ss", "Address table: " + std::string(table), ""});
}

std::string precisionNote() {
  return crlfLines({"",
                    "*** Number precision: the NEC works in single precision (6 digits) where the "
                    "Model 100 works in double; add DEFDBL A-Z if the program needs more digits."});
}

// The blank line before the note comes from precisionNote itself, so none is added after the rule.
std::string plainReportEnd() { return crlfLines({"", ruleLine()}) + precisionNote(); }

}  // namespace text

}  // namespace rivlet::e2e
