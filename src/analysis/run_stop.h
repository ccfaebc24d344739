#pragma once

#include <exception>
#include <string>

namespace rivlet {

/// A source line without a line number: the listing is probably not BASIC.
class LineRejection : public std::exception {
 public:
  explicit LineRejection(std::string line) : line_(std::move(line)) {}
  /// The line exactly as read.
  const std::string& line() const noexcept { return line_; }
  const char* what() const noexcept override { return "line rejected"; }

 private:
  std::string line_;
};

/// A step of the run that has shown its own message and ends the run with the abort end,
/// without a fault.
class ConversionAbort : public std::exception {
 public:
  const char* what() const noexcept override { return "conversion aborted"; }
};

}  // namespace rivlet
