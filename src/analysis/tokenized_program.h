#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rivlet {

/// The most bytes a tokenized program has: its line pointers are addresses in the machine's
/// 64 KiB, so a larger file is never one.
inline constexpr std::size_t kLargestTokenizedProgram = std::size_t{1} << 16;

/// The lines the machine's LIST shows for `bytes` when they parse completely as a tokenized
/// program; none when they do not, and the file is a text listing.
///
/// A tokenized program is one or more lines, each a next-line pointer (2 bytes, low first, not
/// 0), a line number (2 bytes, low first, each greater than the one before), the stored bytes
/// and a 0 byte; it ends at the end of the bytes, or with a zero pointer as their last two. A
/// line lists as its number in decimal, one blank, then its bytes: a token byte outside
/// strings, remarks and data items as its keyword, the stored apostrophe and ELSE as they were
/// typed, every other byte as stored (a CR or LF in a string, a remark or data items stays in its line;
/// one elsewhere makes the bytes no tokenized program).
std::optional<std::vector<std::string>> listTokenizedProgram(std::string_view bytes);

}  // namespace rivlet
