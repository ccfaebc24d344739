#pragma once

#include <string>
#include <string_view>

namespace rivlet::testing {

/// Control bytes made visible, so that a mismatch shows its CRs, LFs and bells.
std::string visible(std::string_view bytes);

/// The first line where two byte strings differ, with control bytes shown; empty when equal.
std::string firstDifference(std::string_view expected, std::string_view actual);

/// The report with the value of its "Date/Time: " line masked.
std::string maskDateTime(std::string_view report);

}  // namespace rivlet::testing
