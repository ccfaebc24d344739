#pragma once

#include "primitives/text.h"

namespace rivlet::checkpoints {

// The fixed places of the run, in order; the trap decides by the last one passed. The line
// analysis sets 85 for every line and the table 200 for every lookup.
inline constexpr Whole kStartUp = 1;
inline constexpr Whole kTrapReady = 10;
inline constexpr Whole kTableCheck = 15;
inline constexpr Whole kSourceName = 20;
inline constexpr Whole kTargetName = 30;
inline constexpr Whole kReportName = 35;
inline constexpr Whole kSourceOpen = 40;
inline constexpr Whole kTargetOpen = 50;
inline constexpr Whole kReportOpen = 60;
inline constexpr Whole kHeader = 70;

}  // namespace rivlet::checkpoints
