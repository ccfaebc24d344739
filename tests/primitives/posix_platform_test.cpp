#include "primitives/posix_platform.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "primitives/fault.h"
#include "primitives/text_files.h"
#include "support/test_support.h"

namespace rivlet {
namespace {

namespace fs = std::filesystem;
using testing::faultCodeOf;

/// A fresh directory under /tmp, made the working directory for the test and removed after it.
class PosixPlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/rivlet_posix_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    char* resolved = ::realpath(pattern, nullptr);
    ASSERT_NE(resolved, nullptr);
    realDir_ = resolved;
    std::free(resolved);
    previous_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::current_path(previous_, ignored);
    if (!dir_.empty()) {
      // A test may leave a folder without permissions behind.
      fs::permissions(dir_ / "closed", fs::perms::owner_all, ignored);
      fs::remove_all(dir_, ignored);
    }
  }

  static void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
  }
  static std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  fs::path dir_;
  std::string realDir_;
  fs::path previous_;
  PosixFileSystem system_;
};

TEST_F(PosixPlatformTest, OpenFaults) {
  writeFile("FILE", "x");
  fs::create_directory("sub");
  ::symlink("loop2", "loop1");
  ::symlink("loop1", "loop2");
  const std::string tooLong(5000, 'N');
  struct Row {
    const char* name;
    bool forWriting;
    std::string fileName;
    int code;
  };
  const Row rows[] = {
      {"read a missing file", false, "MISSING", 53},
      {"read a missing file in an existing folder", false, "sub/MISSING", 53},
      {"read an empty name", false, "", 53},
      {"read in a missing folder", false, "NODIR/X", 76},
      {"read in a missing folder, absolute", false, realDir_ + "/NODIR/X", 76},
      {"read below a file", false, "FILE/X", 76},
      {"read a folder", false, "sub", 70},
      {"read a name too long", false, tooLong, 75},
      {"read through a symlink loop", false, "loop1", 75},
      {"write into a missing folder", true, "NODIR/X", 76},
      {"write below a file", true, "FILE/X", 76},
      {"write onto a folder", true, "sub", 70},
      {"write an empty name", true, "", 53},
      {"write a name too long", true, tooLong, 75},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(faultCodeOf([&] {
                if (row.forWriting) {
                  system_.openWrite(row.fileName);
                } else {
                  system_.openRead(row.fileName, ReadableKinds::kAny);
                }
              }),
              row.code);
  }
  EXPECT_FALSE(fs::exists("NODIR"));
}

TEST_F(PosixPlatformTest, PermissionDeniedIsFault70) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  writeFile("LOCKED", "x");
  fs::permissions("LOCKED", fs::perms::none);
  fs::create_directory("closed");
  fs::permissions("closed", fs::perms::none);
  EXPECT_EQ(faultCodeOf([&] { system_.openRead("LOCKED", ReadableKinds::kAny); }), 70);
  EXPECT_EQ(faultCodeOf([&] { system_.openWrite("LOCKED"); }), 70);
  EXPECT_EQ(faultCodeOf([&] { system_.openWrite("closed/NEW"); }), 70);
}

TEST(OpenFaultCode, MapsSystemErrors) {
  struct Row {
    const char* name;
    int error;
    std::string fileName;
    int code;
  };
  const Row rows[] = {
      {"ENOENT in an existing folder", ENOENT, "/tmp/rivlet-surely-missing-file", 53},
      {"ENOENT without a folder", ENOENT, "rivlet-surely-missing-file", 53},
      {"ENOENT in a missing folder", ENOENT, "/rivlet-surely-missing-folder/X", 76},
      {"ENOENT for an empty name", ENOENT, "", 53},
      {"ENOTDIR", ENOTDIR, "/etc/passwd/X", 76},
      {"EACCES", EACCES, "X", 70},
      {"EPERM", EPERM, "X", 70},
      {"EROFS", EROFS, "X", 70},
      {"EISDIR", EISDIR, "X", 70},
      {"ENOSPC", ENOSPC, "X", 75},
      {"EIO", EIO, "X", 75},
      {"ENAMETOOLONG", ENAMETOOLONG, "X", 75},
      {"ELOOP", ELOOP, "X", 75},
      {"ETXTBSY", ETXTBSY, "X", 70},
      {"EBUSY", EBUSY, "X", 70},
      {"ENXIO", ENXIO, "X", 68},
      {"ENODEV", ENODEV, "X", 68},
      // Failures that say nothing of the file: never taken as a missing one.
      {"EMFILE", EMFILE, "X", 75},
      {"ENFILE", ENFILE, "X", 75},
      {"ENOMEM", ENOMEM, "X", 75},
      {"EAGAIN", EAGAIN, "X", 75},
      {"EINTR", EINTR, "X", 75},
      {"an unknown code", 4095, "X", 75},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(openFaultCode(row.error, row.fileName), row.code);
  }
}

TEST_F(PosixPlatformTest, WriteToAFullDeviceIsFault75) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  auto out = system_.openWrite("/dev/full");
  EXPECT_EQ(faultCodeOf([&] { out->write("x", 1); }), 75);

  // Through the numbered files: raised once, at the write or when the file is closed.
  TextFiles files(system_);
  files.openForWriting("/dev/full", 1);
  int faults = 0;
  faults += faultCodeOf([&] {
              files.writeText(1, "line");
              files.endLine(1);
            }) == 75;
  faults += faultCodeOf([&] { files.closeFile(1); }) == 75;
  faults += faultCodeOf([&] { files.closeAll(); }) == 75;
  EXPECT_EQ(faults, 1);
  EXPECT_FALSE(files.isOpen(1));
}

TEST_F(PosixPlatformTest, BytesRoundTripAndClosingReplacesTheFile) {
  writeFile("F", "old and longer contents");
  const std::string bytes("A\0\x1A\x80\xFF\r\n", 7);
  {
    auto out = system_.openWrite("F");
    out->write(bytes.data(), bytes.size());
    EXPECT_EQ(readFile("F"), "old and longer contents");  // whole until the closing
    out->close();
  }
  EXPECT_EQ(readFile("F"), bytes);
  auto in = system_.openRead("F", ReadableKinds::kAny);
  char buffer[64];
  std::string got;
  for (std::size_t n; (n = in->read(buffer, sizeof buffer)) != 0;) got.append(buffer, n);
  EXPECT_EQ(got, bytes);
}

// The names of the folder's entries that begin with a dot: the temporaries of outputs.
std::vector<std::string> hiddenEntries() {
  std::vector<std::string> names;
  for (const auto& item : fs::directory_iterator(".")) {
    const std::string name = item.path().filename().string();
    if (name.starts_with(".")) names.push_back(name);
  }
  return names;
}

// A regular file keeps its old bytes until the closing, which puts the new ones in place in
// one step; discarding leaves it as it was, and a new file not there at all.
TEST_F(PosixPlatformTest, OutputsReplaceTheirFileOnClosingOnly) {
  writeFile("OLD", "old");
  ::chmod("OLD", 0640);
  {
    auto out = system_.openWrite("OLD");
    out->write("new", 3);
    EXPECT_EQ(readFile("OLD"), "old");
    EXPECT_EQ(hiddenEntries().size(), 1u);
    out->close();
  }
  EXPECT_EQ(readFile("OLD"), "new");
  EXPECT_EQ(fs::status("OLD").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_TRUE(hiddenEntries().empty());

  for (const bool discard : {true, false}) {
    SCOPED_TRACE(discard ? "discarded" : "dropped without closing");
    {
      auto old = system_.openWrite("OLD");
      auto fresh = system_.openWrite("FRESH");
      old->write("x", 1);
      fresh->write("x", 1);
      if (discard) {
        old->discard();
        fresh->discard();
      }
    }
    EXPECT_EQ(readFile("OLD"), "new");
    EXPECT_FALSE(fs::exists("FRESH"));
    EXPECT_TRUE(hiddenEntries().empty());
  }
}

// A file the user may write but not rename over is written where it is: another user's file in
// a sticky folder, and a file in a folder that takes no new file. It is emptied only when it is
// written or closed: one discarded before (its report could not be created) keeps its bytes.
// Run as another user, so the superuser's rights do not hide the refusal.
TEST_F(PosixPlatformTest, AFileThatCannotBeReplacedIsWrittenInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs to become another user";
  const uid_t nobody = 65534;
  ::chmod(dir_.c_str(), 0755);  // the other user must reach the folders
  fs::create_directory("sticky");
  ::chmod("sticky", 01777);
  fs::create_directory("closed");
  enum class Ending { kWrittenAndClosed, kClosedUnwritten, kDiscarded };
  const struct {
    Ending ending;
    const char* expected;
  } cases[] = {
      {Ending::kWrittenAndClosed, "new"},  // shorter than the old bytes: nothing of them stays
      {Ending::kClosedUnwritten, ""},
      {Ending::kDiscarded, "old bytes"},
  };
  for (const auto& c : cases) {
    writeFile("sticky/OTHERS", "old bytes");
    ::chmod("sticky/OTHERS", 0666);
    ::chmod("closed", 0755);
    writeFile("closed/MINE", "old bytes");
    ::chown("closed/MINE", nobody, nobody);
    ::chmod("closed", 0555);
    for (const char* name : {"sticky/OTHERS", "closed/MINE"}) {
      SCOPED_TRACE(std::string(name) + " ending " + std::to_string(static_cast<int>(c.ending)));
      struct stat before {};
      ASSERT_EQ(::stat(name, &before), 0);
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(3);
        try {
          auto out = system_.openWrite(name);
          if (c.ending == Ending::kDiscarded) {
            out->discard();
          } else {
            if (c.ending == Ending::kWrittenAndClosed) out->write("new", 3);
            out->close();
          }
        } catch (const Fault&) {
          ::_exit(4);
        }
        ::_exit(0);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 0);
      struct stat after {};
      ASSERT_EQ(::stat(name, &after), 0);
      EXPECT_EQ(after.st_ino, before.st_ino);
      EXPECT_EQ(readFile(name), c.expected);
    }
  }
  ::chmod("closed", 0755);
}

// A link keeps pointing at the file it names, which gets the new bytes; a device is written
// where it is.
TEST_F(PosixPlatformTest, ALinkedFileIsReplacedAndADeviceWrittenInPlace) {
  fs::create_directory("sub");
  writeFile("sub/REAL", "old");
  fs::create_symlink("sub/REAL", "LINK");
  auto out = system_.openWrite("LINK");
  out->write("new", 3);
  out->close();
  EXPECT_TRUE(fs::is_symlink("LINK"));
  EXPECT_EQ(readFile("sub/REAL"), "new");
  EXPECT_TRUE(hiddenEntries().empty());

  fs::create_symlink("/dev/null", "NULL");
  auto device = system_.openWrite("NULL");
  device->write("x", 1);
  device->close();
  EXPECT_TRUE(fs::is_symlink("NULL"));
  EXPECT_TRUE(hiddenEntries().empty());
}

// A file name of the longest length the folder allows is written; one character more fails
// at the opening, not at the rename at the end.
TEST_F(PosixPlatformTest, TheLongestFileNameIsWrittenAndALongerOneRefused) {
  const auto most = static_cast<std::size_t>(::pathconf(".", _PC_NAME_MAX));
  auto out = system_.openWrite(std::string(most, 'N'));
  out->close();
  EXPECT_TRUE(fs::exists(std::string(most, 'N')));
  EXPECT_EQ(faultCodeOf([&] { system_.openWrite(std::string(most + 1, 'N')); }), 75);
  EXPECT_EQ(hiddenEntries().size(), 0u);
}

TEST_F(PosixPlatformTest, OnlyARegularFileIsReadWhereOnlyThatWillDo) {
  writeFile("FILE", "x");
  ASSERT_EQ(::mkfifo("PIPE", 0600), 0);  // no writer: opening it plainly would wait
  fs::create_symlink("/dev/zero", "ZERO");
  EXPECT_EQ(faultCodeOf([&] { system_.openRead("FILE", ReadableKinds::kRegularOnly); }), 0);
  EXPECT_EQ(faultCodeOf([&] { system_.openRead("PIPE", ReadableKinds::kRegularOnly); }), 70);
  EXPECT_EQ(faultCodeOf([&] { system_.openRead("ZERO", ReadableKinds::kRegularOnly); }), 70);
  EXPECT_EQ(faultCodeOf([&] { system_.openRead("ZERO", ReadableKinds::kAny); }), 0);
  // A regular file opened so reads as any file does.
  auto in = system_.openRead("FILE", ReadableKinds::kRegularOnly);
  char c = 0;
  EXPECT_EQ(in->read(&c, 1), 1u);
  EXPECT_EQ(c, 'x');
}

TEST_F(PosixPlatformTest, NameKindFollowsLinksAndTellsABrokenOne) {
  writeFile("FILE", "x");
  fs::create_directory("sub");
  fs::create_symlink("FILE", "toFile");
  fs::create_symlink("sub", "toSub");
  fs::create_symlink("MISSING", "broken");
  fs::create_symlink("self", "self");
  struct Row {
    const char* name;
    NameKind kind;
  };
  const Row rows[] = {
      {"FILE", NameKind::kRegularFile},  {"toFile", NameKind::kRegularFile},
      {"sub", NameKind::kDirectory},     {"toSub", NameKind::kDirectory},
      {"broken", NameKind::kBrokenLink}, {"self", NameKind::kBrokenLink},
      {"MISSING", NameKind::kMissing},   {"", NameKind::kMissing},
      {"/dev/null", NameKind::kOther},   {"NODIR/X", NameKind::kMissing},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(system_.nameKind(row.name), row.kind);
  }
}

TEST_F(PosixPlatformTest, LexicalPathResolvesNoLink) {
  fs::create_directory("sub");
  fs::create_symlink("sub", "link");
  EXPECT_EQ(system_.lexicalPath("link/../X"), realDir_ + "/X");
  EXPECT_EQ(system_.lexicalPath("link/Y"), realDir_ + "/link/Y");
  EXPECT_EQ(system_.lexicalPath(".//sub/./Y"), realDir_ + "/sub/Y");
  EXPECT_EQ(system_.lexicalPath("/a/../b"), "/b");
}

// Linux file systems keep case apart; the probe that asks leaves nothing behind, and a folder
// that cannot be written to is taken as keeping case apart.
TEST_F(PosixPlatformTest, FoldsCaseAsksTheFolderAndLeavesNothing) {
  EXPECT_FALSE(system_.foldsCase(realDir_));
  EXPECT_FALSE(system_.foldsCase("."));
  EXPECT_TRUE(fs::is_empty(dir_));
  EXPECT_FALSE(system_.foldsCase(realDir_ + "/missing"));
}

TEST_F(PosixPlatformTest, IdentifyTellsTheSameFileByAnyName) {
  writeFile("FILE", "x");
  writeFile("OTHER", "x");
  fs::create_directory("sub");
  fs::create_symlink("FILE", "soft");
  fs::create_hard_link("FILE", "hard");
  fs::create_symlink(dir_, "sub/back");
  const auto file = system_.identify("FILE");
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(system_.identify("soft"), file);
  EXPECT_EQ(system_.identify("hard"), file);
  EXPECT_EQ(system_.identify("./FILE"), file);
  EXPECT_EQ(system_.identify("sub/../FILE"), file);
  EXPECT_EQ(system_.identify("sub/back/FILE"), file);
  EXPECT_EQ(system_.identify(realDir_ + "/FILE"), file);
  EXPECT_NE(system_.identify("OTHER"), file);
  EXPECT_EQ(system_.identify("MISSING"), std::nullopt);
  EXPECT_EQ(system_.identify(""), std::nullopt);
}

TEST_F(PosixPlatformTest, AbsolutePathIsNormalisedWhetherOrNotTheFileExists) {
  fs::create_directory("sub");
  fs::create_symlink("sub", "link");
  const std::string x = realDir_ + "/X";
  struct Row {
    std::string name;
    std::string path;
  };
  const Row rows[] = {
      {"X", x},
      {"./X", x},
      {"sub/../X", x},
      {".//X", x},
      {"nosuch/../X", x},
      {"sub/./Y", realDir_ + "/sub/Y"},
      {"link/Y", realDir_ + "/sub/Y"},  // a folder that exists is resolved on disk
      {realDir_ + "/sub/../X", x},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(system_.absolutePath(row.name), row.path);
  }
  writeFile("X", "now it exists");
  EXPECT_EQ(system_.absolutePath("./X"), system_.absolutePath("X"));
  EXPECT_EQ(system_.absolutePath("sub/../X"), x);
}

}  // namespace
}  // namespace rivlet
