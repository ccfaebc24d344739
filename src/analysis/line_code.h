#pragma once

#include <string_view>

#include "conversions/program_text.h"
#include "primitives/text.h"

namespace rivlet {

/// The kinds of the bytes of one line and its code view (see `ProgramView`), read by the
/// rules of program text; refilled for every line that needs it. Its storage is reused.
class LineCode {
 public:
  /// Reads `line` from `from` on (the text after the line number), starting in code; the bytes
  /// before `from` are code.
  void read(std::string_view line, std::size_t from);
  /// `line`, the one last read, with its kinds.
  ProgramView of(std::string_view line) const { return {line, code_, kinds_}; }

 private:
  Text code_;
  Text kinds_;
};

}  // namespace rivlet
