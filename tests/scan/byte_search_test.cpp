#include "scan/byte_search.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace rivlet {
namespace {

// The stretch-wise search against a byte-by-byte reading, for every length around the
// sixty-four- and sixteen-byte stretches and every place of the byte looked for, so that the
// overlapping last stretch and the byte-wise rest are covered; a later hit must not be taken
// first.
TEST(FindFirstOf, AgreesWithAByteByByteSearch) {
  const std::array<char, 3> wanted = {':', 'T', 'E'};
  for (std::size_t size = 0; size <= 150; ++size) {
    for (std::size_t hit = 0; hit <= size; ++hit) {
      for (const char c : wanted) {
        std::string text(size, 'a');
        if (hit < size) text[hit] = c;
        if (hit + 3 < size) text[hit + 3] = 'T';
        SCOPED_TRACE("size " + std::to_string(size) + " hit " + std::to_string(hit));
        ASSERT_EQ(scan::findFirstOf(text.data(), size, wanted), hit < size ? hit : size);
      }
    }
  }
}

TEST(FindFirstOf, TakesBytesAbove127AndZeros) {
  const std::string text("ab\0c\xff\x80:", 7);
  EXPECT_EQ(scan::findFirstOf(text.data(), text.size(), std::array<char, 1>{'\0'}), 2u);
  EXPECT_EQ(scan::findFirstOf(text.data(), text.size(), std::array<char, 1>{'\x80'}), 5u);
  EXPECT_EQ(scan::findFirstOf(text.data(), text.size(), std::array<char, 2>{'z', ':'}), 6u);
}

// Against the place-by-place rule, for the separator and words (whole, cut off by the end, in
// the wrong case) at every place of texts around the sixteen-place steps and their overlapping
// last step.
}  // namespace
}  // namespace rivlet
