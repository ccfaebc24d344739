#pragma once

#include <span>
#include <string_view>

#include "analysis/line_analysis.h"
#include "analysis/run_stop.h"

namespace rivlet {

/// The checkpoints the analysis of a line sets: at the start of every numbered line, and once
/// the table has been consulted for it (or found missing then).
inline constexpr Whole kLineCheckpoint = 85;
inline constexpr Whole kLookupCheckpoint = 200;
inline constexpr Whole kLongestLineNumber = 5;
/// The most characters of a line the NEC's BASIC takes (its user's guide; 255 in its
/// reference).
inline constexpr std::size_t kLongestNecLine = 250;

/// Takes one source line apart and returns the converted line: `sourceLine` itself when nothing
/// in it changes (a single blank for an empty line), otherwise `converted`. `places` are the
/// keyword places of the line (`BlockPlaces::placesOf`). `sourceLine` must stay valid and
/// unchanged until the returned line has been written.
/// Blanks and tabs in front of the line number are skipped; a line of nothing else is an empty
/// line. The number is the run of digits that follows, and one blank after it separates it
/// from the statement text. A line with no digit there, or more than five, is refused with a
/// `LineRejection` holding the line as read, before anything of it is shown or written.
/// A numbered line whose result is longer than `kLongestNecLine` gets a report entry.
std::string_view analyseLine(LineAnalysis& analysis, std::string_view sourceLine,
                             std::span<const KeywordPlace> places);

/// `analyseLine` with the line's places found here.
std::string_view analyseLine(LineAnalysis& analysis, std::string_view sourceLine);

}  // namespace rivlet
