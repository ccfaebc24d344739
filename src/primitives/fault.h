#pragma once

#include <exception>
#include <memory>
#include <string>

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
  /// Raised by a failed system call, whose error number says why.
  Fault(int code, int systemError) noexcept : code_(code), systemError_(systemError) {}
  int code() const noexcept { return code_; }
  const char* what() const noexcept override { return "rivlet fault"; }

  /// The failed call's error number; 0 for a fault the program raised from what it found.
  int systemError() const noexcept { return systemError_; }
  /// The file the failed call was made on, as the run names it; empty when not known.
  const std::string& fileName() const noexcept {
    static const std::string kNone;
    return fileName_ ? *fileName_ : kNone;
  }
  /// The same fault on the file `name`; a fault without an error number, or already named,
  /// stays as it is. The platform knows the call, the layer above it the file's name.
  Fault on(const std::string& name) const {
    Fault named = *this;
    if (systemError_ != 0 && !fileName_) named.fileName_ = std::make_shared<const std::string>(name);
    return named;
  }
  /// The same code without the system's reason.
  Fault withoutReason() const noexcept { return Fault(code_); }

 private:
  int code_;
  int systemError_ = 0;
  // Shared, so that copying a fault while it travels cannot fail.
  std::shared_ptr<const std::string> fileName_;
};

/// A line longer than a text file lets one be: fault 7, as when memory runs out first, for a
/// caller that does not tell the two apart.
class LineTooLong : public Fault {
 public:
  LineTooLong() noexcept : Fault(fault_code::kOutOfMemory) {}
};

}  // namespace rivlet
