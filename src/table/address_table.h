#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "primitives/fault.h"
#include "primitives/number.h"
#include "primitives/text_files.h"

namespace rivlet {

inline constexpr std::string_view kTableFileName = "NEC100.DAT";
inline constexpr int kTableFileNumber = 4;
inline constexpr Whole kTableLastRowLimit = 1000;
inline constexpr Whole kLookupCheckpoint = 200;

/// The Model 100 to NEC PC-8201 address pairs of NEC100.DAT, loaded on the first lookup.
/// Row i belongs to line i + 1 of the file; only a line with a comma holds a pair.
class AddressTable {
 public:
  AddressTable(TextFiles& files, Whole& checkpoint, FaultResumption& resumption);

  /// The NEC address of the first pair whose Model 100 address equals `m100` exactly, -1 when
  /// none does (also when the file has gone missing). Sets the checkpoint to 200. Faults 6, 9
  /// and 62 and any file fault other than a missing file travel on.
  Number lookupAddress(Number m100);

  bool loaded() const { return loaded_; }
  /// The row of the file's last line once loaded.
  Whole lastRow() const { return lastRow_; }

 private:
  bool loadAddressTable();
  void readAllLines();
  void addLine(std::string_view line);
  static std::uint32_t keyOf(Number value);

  TextFiles& files_;
  Whole& checkpoint_;
  FaultResumption& resumption_;
  bool loaded_ = false;
  Whole lastRow_ = 0;
  // From each Model 100 address to the NEC address of its first pair: the answer of a linear
  // search over the rows, at the same cost for one row as for a thousand. Open addressing in
  // a table of at least four places a pair, so that a lookup rarely looks at a second place.
  struct Slot {
    std::uint32_t key = 0;
    Number nec = 0;
    bool used = false;
  };
  static constexpr unsigned kSlotBits = 12;
  static_assert((1u << kSlotBits) >= 4 * (kTableLastRowLimit + 1));
  static std::size_t slotOf(std::uint32_t key) {
    return (key * 0x9E3779B1u) >> (32 - kSlotBits);
  }
  void clearIndex();
  void insert(std::uint32_t key, Number nec);
  std::array<Slot, 1u << kSlotBits> index_{};
  std::string line_;
};

}  // namespace rivlet
