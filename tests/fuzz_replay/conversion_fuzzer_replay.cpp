// The conversion fuzzer's harness, replayed by the suite on the example, the corpus listings and
// the stored programs, each without and with the default table, and on a spread of primitive
// calls, so that its invariants keep holding as the rules change. A broken invariant traps and
// fails the test.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

constexpr unsigned char kTableBit = 0x02;
constexpr std::size_t kLargestInput = 64 * 1024;

void replay(const std::string& bytes) {
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// A listing as the harness takes it: without a table, and with `table` before "\0\0".
void replayListing(const std::string& listing, const std::string& table) {
  if (listing.size() + 1 > kLargestInput) return;
  replay(std::string(1, '\0') + listing);
  const std::string withTable = std::string(1, static_cast<char>(kTableBit)) + table +
                                std::string("\0\0", 2) + listing;
  if (withTable.size() <= kLargestInput) replay(withTable);
}

std::vector<fs::path> filesIn(const fs::path& folder) {
  std::vector<fs::path> files;
  if (!fs::is_directory(folder)) return files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST(ConversionFuzzerReplay, TheExampleTheCorpusAndTheStoredPrograms) {
  const std::string table =
      rivlet::testing::readFileBytes(fs::path(RIVLET_SOURCE_DIR) / "data/NEC100.DAT");
  replayListing(rivlet::testing::readFileBytes(fs::path(RIVLET_SOURCE_DIR) / "examples/DEMO.BA"),
                table);
  std::vector<fs::path> inputs = filesIn(RIVLET_CORPUS_DIR);
  const std::vector<fs::path> stored = filesIn(RIVLET_TOKENIZED_DIR);
  inputs.insert(inputs.end(), stored.begin(), stored.end());
  for (const fs::path& input : inputs) {
    SCOPED_TRACE(input.filename().string());
    replayListing(rivlet::testing::readFileBytes(input), table);
  }
  if (inputs.empty()) GTEST_SKIP() << "no corpus at " << RIVLET_CORPUS_DIR;
}

TEST(ConversionFuzzerReplay, ThePrimitivesOnTextsAndPatterns) {
  // Mode bit 0: the primitives; bit 2: 64-bit positions. Start and count, then text "\0" pattern.
  const std::vector<std::string> texts = {"", "A", "PRINT@", "poke 1,2", "&HFF,1E3", "\xff\x80"};
  for (const unsigned char mode : {0x01, 0x05}) {
    for (const std::string& text : texts) {
      for (const std::string& pattern : {std::string(), std::string("P"), text}) {
        std::string bytes(1, static_cast<char>(mode));
        const std::size_t width = (mode & 0x04) != 0 ? 8 : 2;
        for (const int value : {1, 3}) {
          for (std::size_t k = 0; k < width; ++k) {
            bytes += static_cast<char>(k == 0 ? value : 0);
          }
        }
        replay(bytes + text + std::string(1, '\0') + pattern);
      }
    }
  }
}

}  // namespace
