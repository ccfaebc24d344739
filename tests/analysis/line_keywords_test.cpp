#include "analysis/line_keywords.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/test_support.h"

namespace rivlet {
namespace {

std::vector<KeywordPlace> scannedAlone(std::string_view line) {
  std::vector<KeywordPlace> places;
  kLineScanner.findPlaces(line, places);
  return places;
}

std::vector<KeywordPlace> asked(BlockPlaces& block, std::string_view line) {
  const std::span<const KeywordPlace> places = block.placesOf(line);
  return {places.begin(), places.end()};
}

// The lines of a block, split at the line ends as the reader splits them.
std::vector<std::string_view> linesOf(std::string_view block) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < block.size()) {
    std::size_t end = block.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = block.size();
    lines.push_back(block.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Keywords at the ends of lines and across them: a line of the block has the places it has
// when it is scanned on its own, whatever stands around it.
TEST(BlockPlaces, ALineOfTheBlockHasThePlacesOfTheLineAlone) {
  const std::string block =
      "10 PRINT@0,\"CALL\"\r\nPOKE\r\n\r\n20 X=PEEK(1)+HIMEM\nCALL 5:REM MDM:\r"
      "30 PRIN\nT@1,2 KEY\r\nOFF\r\nLINECHR$(200)\r\nPO\nKE HIMEM";
  BlockPlaces places;
  places.scanBlock(block);
  for (const std::string_view line : linesOf(block)) {
    SCOPED_TRACE(testing::visible(line));
    EXPECT_EQ(asked(places, line), scannedAlone(line));
  }
}

TEST(BlockPlaces, LinesAskedOutOfOrderOrNotInTheBlockAreFoundAllTheSame) {
  const std::string block = "10 POKE 1,2\r\n20 PEEK(3)\r\n30 CALL 4\r\n40 HIMEM\r\n";
  const std::vector<std::string_view> lines = linesOf(block);
  BlockPlaces places;
  places.scanBlock(block);
  for (const std::size_t i : {2u, 0u, 3u, 1u, 1u, 4u}) {
    if (i >= lines.size()) continue;
    EXPECT_EQ(asked(places, lines[i]), scannedAlone(lines[i])) << i;
  }
  // A copy of a line lies elsewhere: it is scanned on its own.
  const std::string copy(lines[1]);
  EXPECT_EQ(asked(places, copy), scannedAlone(copy));
  // Forgotten, the block's own lines are scanned on their own too.
  places.forget();
  EXPECT_EQ(asked(places, lines[3]), scannedAlone(lines[3]));
}

TEST(BlockPlaces, AgreesOnTheLinesOfTheCorpus) {
  const std::filesystem::path corpus = RIVLET_CORPUS_DIR;
  if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    const std::string bytes = testing::readFileBytes(entry.path());
    BlockPlaces places;
    places.scanBlock(bytes);
    for (const std::string_view line : linesOf(bytes)) {
      ASSERT_EQ(asked(places, line), scannedAlone(line))
          << entry.path().filename() << ": " << testing::visible(line);
    }
  }
}

}  // namespace
}  // namespace rivlet
