#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "primitives/fault.h"
#include "table/address_table.h"

namespace rivlet::testing {

/// The bytes of a file; std::runtime_error when it cannot be read.
std::string readFileBytes(const std::filesystem::path& file);

/// The code of the fault `operation` raises, 0 when it raises none.
int faultCodeOf(const auto& operation) {
  try {
    operation();
  } catch (const Fault& fault) {
    return fault.code();
  }
  return 0;
}

/// The NEC address of a lookup's answer, -1 when it found none (for any reason).
inline Number necOf(const AddressAnswer& answer) { return answer.found() ? answer.nec : -1; }

/// The upper-case copy of `bytes`: "a" to "z" made capitals, every other byte as it is; the
/// oracle of the searches that read a text in either case.
std::string upperCopy(std::string_view bytes);

/// Where a piece that begins at index `first` of a line ends, by the rule read character by
/// character: after a ":", or before THEN or ELSE (capitals) after its first character. The
/// oracle of the piece cutter.
std::size_t pieceEndByTheRule(std::string_view text, std::size_t first);

/// Control bytes made visible, so that a mismatch shows its CRs, LFs and bells.
std::string visible(std::string_view bytes);

/// The first line where two byte strings differ, with control bytes shown; empty when equal.
std::string firstDifference(std::string_view expected, std::string_view actual);

/// The report with the value of its "Date/Time: " line masked.
std::string maskDateTime(std::string_view report);

/// A small random generator whose numbers are the same on every machine, for tests that try
/// many generated texts.
class TestRandom {
 public:
  explicit TestRandom(std::uint32_t seed) : seed_(seed) {}
  std::uint32_t operator()() {
    seed_ = seed_ * 1103515245u + 12345u;
    return seed_ >> 16;
  }

 private:
  std::uint32_t seed_;
};

}  // namespace rivlet::testing
