#pragma once

#include <span>
#include <string_view>

#include "analysis/line_context.h"
#include "analysis/run_stop.h"

namespace rivlet {

inline constexpr Whole kLineCheckpoint = 85;
inline constexpr Whole kLongestLineNumber = 5;

/// Takes one source line apart and returns the converted line: `sourceLine` itself when nothing
/// in it changes (a single blank for an empty line), otherwise `converted`. `places` are the
/// keyword places of the line (`BlockPlaces::placesOf`). `sourceLine` must stay valid and
/// unchanged until the returned line has been written.
/// A non-empty line whose text in front of the first blank is empty, longer than five
/// characters or not led by a digit is refused with a `LineRejection` before anything of it is
/// shown or written.
std::string_view analyseLine(LineContext& context, std::string_view sourceLine,
                             std::span<const KeywordPlace> places);

/// `analyseLine` with the line's places found here.
std::string_view analyseLine(LineContext& context, std::string_view sourceLine);

}  // namespace rivlet
