#pragma once

#include <string_view>

#include "analysis/line_context.h"
#include "analysis/run_stop.h"

namespace rivlet {

inline constexpr Whole kLineCheckpoint = 85;
inline constexpr Whole kLongestLineNumber = 5;
inline constexpr std::size_t kMostReadableAfter = 80;

/// Takes one source line apart and returns the converted line: `sourceLine` itself when nothing
/// in it changes (a single blank for an empty line), otherwise `converted`. `sourceLine` must
/// stay valid and unchanged until the returned line has been written.
/// A non-empty line whose text in front of the first blank is empty, longer than five
/// characters or not led by a digit is refused with a `LineRejection` before anything of it is
/// shown or written. `readableAfter` bytes after `sourceLine` may be read, and as many (up to
/// `kMostReadableAfter`) after the returned line.
std::string_view analyseLine(LineContext& context, std::string_view sourceLine,
                             std::size_t readableAfter = 0);

}  // namespace rivlet
