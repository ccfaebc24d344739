#include "table/address_table.h"

#include <cstring>
#include <utility>

namespace rivlet {

namespace {

bool isCommentLine(std::string_view line) { return !line.empty() && line.front() == ';'; }

bool isBlankLine(std::string_view line) {
  return line.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace

AddressTable::AddressTable(TextFiles& files, std::string fileName)
    : files_(files), fileName_(std::move(fileName)) {}

std::uint32_t AddressTable::keyOf(Number value) {
  if (value == 0) value = 0;  // -0 and 0 are the same address
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

AddressAnswer AddressTable::lookupAddress(Number m100) {
  using Kind = AddressAnswer::Kind;
  if (missing_) return {Kind::kTableMissing};
  ++lookups_;
  if (!loaded_ && !loadAddressTable()) return {Kind::kTableMissing};
  const std::uint32_t key = keyOf(m100);
  for (std::size_t i = slotOf(key);; i = (i + 1) % index_.size()) {
    const Slot& slot = index_[i];
    if (!slot.used) return {Kind::kNotFound};
    // -1 is no address in the table's own numbers: a pair to -1 translates nothing.
    if (slot.key == key) {
      return slot.nec == -1 ? AddressAnswer{Kind::kNotFound}
                            : AddressAnswer{Kind::kFound, slot.nec};
    }
  }
}

void AddressTable::clearIndex() { index_.fill(Slot{}); }

void AddressTable::insert(std::uint32_t key, Number nec) {
  for (std::size_t i = slotOf(key);; i = (i + 1) % index_.size()) {
    Slot& slot = index_[i];
    if (!slot.used) {
      slot = {key, nec, true};
      return;
    }
    if (slot.key == key) return;  // the first pair of an address wins
  }
}

void AddressTable::addLine(std::string_view line) {
  // Comment lines, blank lines and lines without a comma keep their row but hold no pair:
  // otherwise a remark would answer a lookup of 0 and turn &HF000 into &HF0.
  if (isCommentLine(line) || isBlankLine(line)) return;
  const auto firstComma = line.find(',');
  if (firstComma == std::string_view::npos) return;
  const auto secondComma = line.find(',', firstComma + 1);
  const std::string_view m100Field = line.substr(0, firstComma);
  const std::string_view necField = secondComma == std::string_view::npos
                                        ? line.substr(firstComma + 1)
                                        : line.substr(firstComma + 1, secondComma - firstComma - 1);
  const Number m100 = parseNumber(m100Field);
  const Number nec = parseNumber(necField);
  insert(keyOf(m100), nec);
}

bool AddressTable::loadAddressTable() {
  try {
    files_.openForReading(fileName_, kTableFileNumber, ReadableKinds::kRegularOnly);
  } catch (const Fault& fault) {
    // Gone since the start-up check: the run goes on without a table, and says nothing.
    if (fault.code() != fault_code::kFileNotFound && fault.code() != fault_code::kPathNotFound) {
      throw;
    }
    missing_ = true;
    return false;
  }
  clearIndex();
  lastRow_ = 0;
  try {
    // Editors that save UTF-8 may put a byte-order mark first; it is no part of the first line.
    files_.skipStart(kTableFileNumber, "\xEF\xBB\xBF");
    readAllLines();
  } catch (const Fault& fault) {
    files_.closeFile(kTableFileNumber);  // reading only: closing cannot fail
    // Only the table's opening tells the system's reason; a failed read ends by its code.
    if (fault.systemError() != 0) throw fault.withoutReason();
    throw;
  } catch (...) {
    files_.closeFile(kTableFileNumber);
    throw;
  }
  files_.closeFile(kTableFileNumber);
  loaded_ = true;
  return true;
}

void AddressTable::readLine() {
  try {
    files_.readLine(kTableFileNumber, line_);
  } catch (const LineTooLong&) {
    // No row holds such a line: as a table too long for its rows.
    throw Fault(fault_code::kIndexOutOfRange);
  }
}

void AddressTable::readAllLines() {
  readLine();  // a file without any line: fault 62
  for (;;) {
    if (lastRow_ > kTableLastRowLimit) throw Fault(fault_code::kIndexOutOfRange);
    addLine(line_);
    if (files_.atEnd(kTableFileNumber)) {
      // The end mark needs a row of its own after the last line.
      if (lastRow_ + 1 > kTableLastRowLimit) throw Fault(fault_code::kIndexOutOfRange);
      break;
    }
    ++lastRow_;
    readLine();
  }
}

}  // namespace rivlet
