// The address table shipped in data/NEC100.DAT, as the converter reads it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "primitives/fault.h"
#include "support/memory_platform.h"
#include "primitives/text_files.h"
#include "table/address_table.h"
#include "support/test_support.h"

namespace rivlet {
namespace {

namespace fs = std::filesystem;

std::string shippedTable() {
  return testing::readFileBytes(fs::path(RIVLET_SOURCE_DIR) / "data/NEC100.DAT");
}

struct DefaultTable {
  explicit DefaultTable(std::string bytes = shippedTable()) {
    fileSystem.add("NEC100.DAT", std::move(bytes));
  }
  MemoryFileSystem fileSystem;
  TextFiles files{fileSystem};
  AddressTable table{files};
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

// A row of the address pairs checked against both ROM images.
struct RomPairRow {
  std::string m100, nec, name, status, romCheck, evidence;
};

std::vector<RomPairRow> romPairRows(const fs::path& csv) {
  std::istringstream lines(testing::readFileBytes(csv));
  std::string line;
  std::getline(lines, line);  // the column names
  std::vector<RomPairRow> rows;
  while (std::getline(lines, line)) {
    std::vector<std::string> fields(1);
    for (const char c : line) {
      if (c == ',') fields.emplace_back();
      else fields.back() += c;
    }
    if (fields.size() != 11) ADD_FAILURE() << "a row without 11 fields: " << line;
    fields.resize(11);
    rows.push_back({fields[0], fields[1], fields[2], fields[7], fields[8], fields[9]});
  }
  return rows;
}

enum class Place { kPair, kCommentedPair, kLeftOut };

// Which rows the shipped table holds: every pair both sources agree on; then the pairs the ROM
// images confirm at more than one site; those confirmed at one site only ("WEAK:") as comments
// a user can take in. A pair of two equal addresses changes nothing and is never shipped.
Place placeOf(const RomPairRow& row) {
  if (row.m100 == row.nec) return Place::kLeftOut;
  if (row.status == "agreed") return Place::kPair;
  if (row.romCheck != "confirmed") return Place::kLeftOut;
  return row.evidence.find("WEAK:") == std::string::npos ? Place::kPair : Place::kCommentedPair;
}

struct ShippedLine {
  std::string nec, remark;
  std::size_t index;  // of the line in the file
};

// The file's data lines, and its comment lines that hold a pair after their ";", by Model 100
// address; cut as the converter cuts them.
struct ShippedLines {
  explicit ShippedLines(const std::string& bytes) {
    std::size_t index = 0;
    for (std::size_t at = 0; at < bytes.size(); ++index) {
      const std::size_t end = bytes.find("\r\n", at);
      if (end == std::string::npos) {
        ADD_FAILURE() << "a line without CR LF at byte " << at;
        break;
      }
      std::string line = bytes.substr(at, end - at);
      lines.push_back(line);
      at = end + 2;
      const bool comment = line.starts_with(";");
      if (comment) line.erase(0, 1);
      const std::size_t first = line.find(',');
      const std::size_t second = line.find(',', first + 1);
      if (first == 0 || first == std::string::npos || second == std::string::npos) {
        if (!comment) ADD_FAILURE() << "a data line without a remark: " << line;
        continue;
      }
      const std::string m100 = line.substr(0, first);
      if (m100.find_first_not_of("0123456789") != std::string::npos) {
        if (!comment) ADD_FAILURE() << "a data line whose address is not decimal: " << line;
        continue;
      }
      auto& into = comment ? commentedPairs : pairs;
      const bool fresh =
          into.emplace(m100, ShippedLine{line.substr(first + 1, second - first - 1),
                                         line.substr(second + 1), index})
              .second;
      EXPECT_TRUE(fresh) << "the Model 100 address " << m100 << " stands twice";
    }
  }
  // The text of the indented comment lines just above line `index`, as one line.
  std::string evidenceAbove(std::size_t index) const {
    std::string text;
    for (std::size_t k = index; k > 0 && lines[k - 1].starts_with(";   "); --k)
      text = lines[k - 1].substr(4) + (text.empty() ? "" : " ") + text;
    return text;
  }
  std::vector<std::string> lines;
  std::map<std::string, ShippedLine> pairs;
  std::map<std::string, ShippedLine> commentedPairs;
};

TEST(DefaultTable, HoldsTheRowsTheRomCheckAdmitsAndNoOther) {
  const fs::path csv = RIVLET_ROM_PAIRS_CSV;
  if (!fs::exists(csv)) GTEST_SKIP() << "the checked address pairs are absent: " << csv;
  const std::vector<RomPairRow> rows = romPairRows(csv);
  const ShippedLines shipped(shippedTable());
  DefaultTable t;

  std::map<Place, int> counted;
  int admittedBeyondAgreed = 0;
  for (const RomPairRow& row : rows) {
    SCOPED_TRACE(row.m100 + "," + row.nec + "," + row.name + " (" + row.status + ", " +
                 row.romCheck + ")");
    const Place place = placeOf(row);
    ++counted[place];
    const auto pair = shipped.pairs.find(row.m100);
    const auto commented = shipped.commentedPairs.find(row.m100);
    // As the converter sees it: only a shipped pair answers a lookup.
    const Number answer = testing::necOf(t.table.lookupAddress(std::stof(row.m100)));
    switch (place) {
      case Place::kPair: {
        ASSERT_NE(pair, shipped.pairs.end());
        EXPECT_EQ(pair->second.nec, row.nec);
        EXPECT_EQ(answer, std::stof(row.nec));
        // The remark names the pair and where its confirmation comes from.
        const std::string& remark = pair->second.remark;
        EXPECT_TRUE(remark.starts_with(row.name + " [") && remark.ends_with("]")) << remark;
        EXPECT_EQ(remark.find("[agreed by both sources") != std::string::npos,
                  row.status == "agreed")
            << remark;
        if (row.status != "agreed") ++admittedBeyondAgreed;
        break;
      }
      case Place::kCommentedPair:
        EXPECT_EQ(pair, shipped.pairs.end());
        ASSERT_NE(commented, shipped.commentedPairs.end());
        EXPECT_EQ(commented->second.nec, row.nec);
        EXPECT_TRUE(commented->second.remark.starts_with(row.name)) << commented->second.remark;
        EXPECT_EQ(shipped.evidenceAbove(commented->second.index), row.evidence);
        EXPECT_EQ(answer, -1);
        break;
      case Place::kLeftOut:
        EXPECT_EQ(pair, shipped.pairs.end());
        EXPECT_EQ(commented, shipped.commentedPairs.end());
        EXPECT_EQ(answer, -1);
        break;
    }
  }
  // Every line traces back to a row.
  EXPECT_EQ(shipped.pairs.size(), static_cast<std::size_t>(counted[Place::kPair]));
  EXPECT_EQ(shipped.commentedPairs.size(),
            static_cast<std::size_t>(counted[Place::kCommentedPair]));

  // The agreed rows come first, the rows the ROM check adds after them.
  std::size_t lastAgreed = 0, firstAdded = shipped.lines.size();
  for (const RomPairRow& row : rows) {
    const auto pair = shipped.pairs.find(row.m100);
    if (pair == shipped.pairs.end()) continue;
    if (row.status == "agreed") lastAgreed = std::max(lastAgreed, pair->second.index);
    else firstAdded = std::min(firstAdded, pair->second.index);
  }
  EXPECT_LT(lastAgreed, firstAdded);

  // The checked pairs as they were measured: 210 agreed, 28 more confirmed, 4 weak.
  EXPECT_EQ(counted[Place::kPair], 238);
  EXPECT_EQ(admittedBeyondAgreed, 28);
  EXPECT_EQ(counted[Place::kCommentedPair], 4);
}

TEST(DefaultTable, HoldsNoPairOfTwoEqualAddresses) {
  const ShippedLines shipped(shippedTable());
  for (const auto& [m100, line] : shipped.pairs) EXPECT_NE(m100, line.nec) << line.remark;
  for (const auto& [m100, line] : shipped.commentedPairs) EXPECT_NE(m100, line.nec);
  // Those the ROM check confirmed as the same on both machines, 0 above all: with a pair
  // for 0 every stray 0 in a CALL, POKE or PEEK would look like a known address.
  DefaultTable t;
  for (const Number same : {0, 8, 30, 32, 60})
    EXPECT_EQ(testing::necOf(t.table.lookupAddress(same)), -1) << same;
}

TEST(DefaultTable, AWeakPairIsTakenInByDeletingItsSemicolon) {
  const std::string bytes = shippedTable();
  const ShippedLines shipped(bytes);
  ASSERT_FALSE(shipped.commentedPairs.empty());
  for (const auto& [m100, line] : shipped.commentedPairs) {
    SCOPED_TRACE(shipped.lines[line.index]);
    std::size_t at = 0;
    for (std::size_t k = 0; k < line.index; ++k) at += shipped.lines[k].size() + 2;
    ASSERT_EQ(bytes[at], ';');
    std::string edited = bytes;
    edited.erase(at, 1);
    DefaultTable t(edited);
    EXPECT_EQ(testing::necOf(t.table.lookupAddress(std::stof(m100))), std::stof(line.nec));
    // Nothing else changes.
    for (const auto& [other, pair] : shipped.pairs)
      EXPECT_EQ(testing::necOf(t.table.lookupAddress(std::stof(other))), std::stof(pair.nec));
  }
}

}  // namespace
}  // namespace rivlet
