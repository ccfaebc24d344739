#include "primitives/byte_scan.h"

#include <gtest/gtest.h>

#include <string>

namespace rivlet {
namespace {

// The block-wise scans against a byte-by-byte reading, for every length around the block
// sizes and every place of the byte looked for, so that the overlapping last block is covered.
TEST(ByteScan, FindFirstOfAgreesWithAByteByByteSearch) {
  for (std::size_t size = 0; size <= 150; ++size) {
    for (std::size_t hit = 0; hit <= size; ++hit) {
      std::string text(size, 'a');
      if (hit < size) text[hit] = ':';
      if (hit + 3 < size) text[hit + 3] = 'T';  // a later hit must not be taken first
      SCOPED_TRACE("size " + std::to_string(size) + " hit " + std::to_string(hit));
      EXPECT_EQ(byte_scan::findFirstOf(text.data(), size, ':', 'T', 'E'), hit < size ? hit : size);
    }
  }
}

TEST(ByteScan, FindLineEndStopsAtCRLFAndEndOfData) {
  for (const char stop : {'\r', '\n', '\x1a'}) {
    for (std::size_t at = 0; at < 140; ++at) {
      std::string text(140, '\xff');
      text[at] = stop;
      EXPECT_EQ(byte_scan::findLineEnd(text.data(), text.size()), at);
    }
  }
}

TEST(ByteScan, UpperBytesChangesOnlyLowerCaseLetters) {
  for (std::size_t size = 0; size <= 50; ++size) {
    std::string text;
    for (std::size_t i = 0; i < size; ++i) text += static_cast<char>((i * 37 + size * 11) & 0xFF);
    std::string expected = text;
    for (char& c : expected) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    std::string inPlace = text;
    byte_scan::upperBytes(inPlace.data(), inPlace.data(), inPlace.size());
    EXPECT_EQ(inPlace, expected) << "size " << size;
    std::string copy(size, '\0');
    byte_scan::upperBytes(text.data(), copy.data(), size);
    EXPECT_EQ(copy, expected) << "size " << size;
  }
}

}  // namespace
}  // namespace rivlet
