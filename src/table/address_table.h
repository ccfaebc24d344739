#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "primitives/fault.h"
#include "primitives/number.h"
#include "primitives/text_files.h"

namespace rivlet {

inline constexpr std::string_view kTableFileName = "NEC100.DAT";
inline constexpr int kTableFileNumber = 4;
inline constexpr Whole kTableLastRowLimit = 1000;

/// What the table answers for a Model 100 address.
struct AddressAnswer {
  enum class Kind { kFound, kNotFound, kTableMissing };
  Kind kind = Kind::kNotFound;
  Number nec = 0;  // the NEC address, when found
  bool found() const { return kind == Kind::kFound; }
};

/// The Model 100 to NEC PC-8201 address pairs of NEC100.DAT, loaded on the first lookup.
/// Row i belongs to line i + 1 of the file; only a line with a comma holds a pair.
class AddressTable {
 public:
  /// Reads NEC100.DAT under `fileName`.
  explicit AddressTable(TextFiles& files, std::string fileName = std::string(kTableFileName));

  /// The NEC address of the first pair whose Model 100 address equals `m100` exactly; not
  /// found when none does or when that pair's NEC address is -1. No table, without looking
  /// (and without counting in `lookups`), once the table is known to be missing; a lookup that
  /// finds NEC100.DAT gone at the first load answers no table too and marks it missing. Faults
  /// 6, 9 (also for a line longer than a text file lets one be) and 62 and any file fault other
  /// than a missing file travel on.
  AddressAnswer lookupAddress(Number m100);

  /// How many lookups have reached the table, those that found it missing at the first load
  /// included: the run reports a fault after one, or during one, at the lookup's checkpoint.
  std::uint64_t lookups() const { return lookups_; }

  /// True once NEC100.DAT has been found missing, at the start-up check or at the first load;
  /// never reset. While it is true no address is looked up.
  bool missing() const { return missing_; }
  void markMissing() { missing_ = true; }

  /// Reads the table from `fileName` from now on: the place the start-up check found.
  void readFrom(std::string fileName) { fileName_ = std::move(fileName); }

  bool loaded() const { return loaded_; }
  /// The row of the file's last line once loaded.
  Whole lastRow() const { return lastRow_; }

 private:
  bool loadAddressTable();
  void readAllLines();
  void readLine();
  void addLine(std::string_view line);
  static std::uint32_t keyOf(Number value);

  TextFiles& files_;
  std::string fileName_;
  std::uint64_t lookups_ = 0;
  bool missing_ = false;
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
  static std::size_t slotOf(std::uint32_t key) { return (key * 0x9E3779B1u) >> (32 - kSlotBits); }
  void clearIndex();
  void insert(std::uint32_t key, Number nec);
  std::array<Slot, 1u << kSlotBits> index_{};
  std::string line_;
};

}  // namespace rivlet
