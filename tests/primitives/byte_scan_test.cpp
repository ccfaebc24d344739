/*
 * Checks upperBytes, both in place and into a second buffer, against a plain conversion done byte
 * by byte.
 */
#include "primitives/byte_scan.h"

#include <gtest/gtest.h>

#include <string>

namespace rivlet {
namespace {

TEST(ByteScan, UpperBytesChangesOnlyLowerCaseLetters) {
  for (std::size_t size = 0; size <= 50; ++size) {
    std::string text;
    // The factor 37 is odd, so these at most fifty bytes all differ modulo 256, and the size
    // shifts where they start.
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
