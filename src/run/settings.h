#pragma once

#include <string_view>

namespace rivlet::settings {

/// The maker's notice, the second line of the banner.
inline constexpr std::string_view kNoticeLine =
    "Free software, provided as is, without any warranty.";
/// Where users reach the maker; shown by the usage text and the fatal-error message.
inline constexpr std::string_view kWebSite = "https://rivlet.example.org/";
inline constexpr std::string_view kEMail = "rivlet@example.org";

}  // namespace rivlet::settings
