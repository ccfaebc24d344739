// A report that fills its disk while failure entries are written: the run must end at the same
// line as when each entry went to the report in its parts (" Line ", the number, " --  ", the
// statement, the reason, then the line end), whose writes decide where the report's buffer is
// handed to the disk.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/in_memory_run.h"

namespace rivlet {
namespace {

TEST(FailureEntryFullReport, TheRunEndsAtTheLineWhoseEntryPassesTheRoom) {
  // Without a table, every line gives one failure entry of about a hundred bytes.
  std::string listing;
  for (int i = 1; i <= 8000; ++i) {
    listing += std::to_string(i) + " POKE " + std::string(1 + i * 7 % 40, '9') + ",1\r\n";
  }
  MemoryFileSystem files;
  files.add("SOURCE.BA", listing);
  // A little less than the first 256 KiB the report hands over at once.
  files.add("TARGET.RPT").capacity = 262100;
  const InMemoryOutcome outcome = runInMemory(files, {"SOURCE.BA", "TARGET.BA"});

  EXPECT_EQ(outcome.exitStatus, 2);
  const std::size_t fatal = outcome.console.find("\n**FATAL INTERNAL ERROR: 85/75\n");
  ASSERT_NE(fatal, std::string::npos);
  const std::size_t shown = outcome.console.rfind('\r', fatal);
  ASSERT_NE(shown, std::string::npos);
  // The last line number shown before the failure.
  EXPECT_EQ(outcome.console.substr(shown + 1, fatal - shown - 1), "2815");
  const std::string target = files.contents("TARGET.BA").value_or("");
  EXPECT_TRUE(target.ends_with("\r\n2814 POKE 9999999999999999999,1\r\n"))
      << target.substr(target.size() - std::min<std::size_t>(target.size(), 80));
  EXPECT_EQ(target.size(), 95958u);
}

}  // namespace
}  // namespace rivlet
