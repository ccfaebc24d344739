#pragma once

#include <exception>

namespace rivlet {

/// The fault codes a primitive, a file operation or the table load can raise.
namespace fault_code {
inline constexpr int kIllegalArgument = 5;
inline constexpr int kOverflow = 6;
inline constexpr int kOutOfMemory = 7;
inline constexpr int kIndexOutOfRange = 9;
inline constexpr int kInternal = 51;
inline constexpr int kFileNotOpen = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kBadFileMode = 54;
inline constexpr int kFileAlreadyOpen = 55;
inline constexpr int kReadPastEnd = 62;
inline constexpr int kDeviceUnavailable = 68;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kAccessError = 75;
inline constexpr int kPathNotFound = 76;
}  // namespace fault_code

/// A failure with its numeric code; every one travels to the run's single fault trap.
class Fault : public std::exception {
 public:
  explicit Fault(int code) noexcept : code_(code) {}
  int code() const noexcept { return code_; }
  const char* what() const noexcept override { return "rivlet fault"; }

 private:
  int code_;
};

/// A line longer than a text file lets one be: fault 7, as when memory runs out first, for a
/// caller that does not tell the two apart.
class LineTooLong : public Fault {
 public:
  LineTooLong() noexcept : Fault(fault_code::kOutOfMemory) {}
};

}  // namespace rivlet
