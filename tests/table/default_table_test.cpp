// The address table shipped in data/NEC100.DAT, as the converter reads it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "primitives/fault.h"
#include "support/memory_platform.h"
#include "primitives/text_files.h"
#include "table/address_table.h"
#include "support/test_support.h"

namespace rivlet {
namespace {

namespace fs = std::filesystem;

struct DefaultTable {
  DefaultTable() {
    fileSystem.add("NEC100.DAT",
                   testing::readFileBytes(fs::path(RIVLET_SOURCE_DIR) / "data/NEC100.DAT"));
  }
  MemoryFileSystem fileSystem;
  TextFiles files{fileSystem};
  Whole checkpoint = 0;
  AddressTable table{files, checkpoint};
};

TEST(DefaultTable, LoadsWithRoomForTheUsersOwnPairs) {
  DefaultTable t;
  ASSERT_NO_THROW(t.table.lookupAddress(16959));
  EXPECT_TRUE(t.table.loaded());
  EXPECT_LT(t.table.lastRow() + 1, 500) << "lines in the file";
  const std::string bytes = *t.fileSystem.contents("NEC100.DAT");
  EXPECT_TRUE(bytes.starts_with(";")) << "the file opens with its explanation";
  EXPECT_EQ(testing::necOf(t.table.lookupAddress(16959)), 17006);  // stop auto-scroll
  EXPECT_EQ(testing::necOf(t.table.lookupAddress(62964)), 62340);  // the memory top HIMEM reads
  // The comment lines hold no pair, so no run of zeros is ever rewritten.
  EXPECT_EQ(testing::necOf(t.table.lookupAddress(0)), -1);
}

TEST(DefaultTable, HoldsEveryPairOnWhichBothSourcesAgree) {
  const fs::path csv = RIVLET_PAIRS_CSV;
  if (!fs::exists(csv)) GTEST_SKIP() << "the address pairs are absent: " << csv;
  DefaultTable t;
  std::istringstream rows(testing::readFileBytes(csv));
  std::string row;
  std::getline(rows, row);  // the column names
  int agreed = 0;
  while (std::getline(rows, row)) {
    std::vector<std::string> fields;
    std::stringstream split(row);
    for (std::string field; std::getline(split, field, ',');) fields.push_back(field);
    ASSERT_GE(fields.size(), 8u) << row;
    if (fields[7].rfind("agreed", 0) != 0) continue;
    ++agreed;
    const Number m100 = std::stof(fields[0]);
    const Number nec = std::stof(fields[1]);
    EXPECT_EQ(testing::necOf(t.table.lookupAddress(m100)), nec) << row;
  }
  EXPECT_EQ(agreed, 210);
}

}  // namespace
}  // namespace rivlet
