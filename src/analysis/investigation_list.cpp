/*
 * Builds the report section that lists, per program line, the search texts found and the failed
 * conversions. For each line, beginLine resets the per-line state, the scan adds notes to one open
 * entry, and flushOccurrences ends that entry. Failure entries are whole report lines of their
 * own, so they belong before the first note or after the flush. The section header is written just
 * before the first entry of either kind.
 */
#include "analysis/investigation_list.h"

#include <bit>
#include <cstdint>
#include <string>

namespace rivlet {

namespace {

constexpr Whole kDashColumn = 11;

// Only blanks stand between `at` and the start of a statement: the start of the program text,
// a colon of code, or THEN or ELSE in code (in any case, inside a longer word too). A tab is
// none of these.
bool beginsStatement(ProgramView line, std::size_t textStart, std::size_t at) {
  const std::string_view text = line.text();
  std::size_t j = at;
  while (j > textStart && text[j - 1] == ' ') --j;
  if (j <= textStart) return true;
  if (text[j - 1] == rules::kPieceSeparator && line.allCode(j - 1, 1)) return true;
  for (const std::string_view end : rules::kPieceEnds) {
    // The size test comes first because j - end.size() is unsigned and would wrap near the start
    // of the line.
    if (j >= end.size() && standsInUpperCase(text, j - end.size(), end) &&
        line.allCode(j - end.size(), end.size())) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool noteCounts(ProgramView line, std::size_t textStart, std::size_t at, std::size_t size,
                rules::NoteWhere where) {
  switch (where) {
    case rules::NoteWhere::kCode:
      return line.allCode(at, size);
    case rules::NoteWhere::kStatementStart:
      return line.allCode(at, size) && beginsStatement(line, textStart, at);
    case rules::NoteWhere::kNotInRemark:
      // One remark byte anywhere in the text rules it out; bytes of other kinds need not be code
      // here.
      for (std::size_t i = at; i < at + size; ++i) {
        if (line.kindAt(i) == ByteKind::kRemark) return false;
      }
      return true;
  }
  return false;
}

InvestigationList::InvestigationList(TextFiles& files, int reportNumber)
    : files_(files), reportNumber_(reportNumber) {}

void InvestigationList::beginLine(std::string_view lineNumberText) {
  lineNumberText_ = lineNumberText;
  pendingNotes_.clear();
  failureWritten_ = false;
}

void InvestigationList::writeHeaderOnce() {
  if (headerWritten_) return;
  files_.writeLine(reportNumber_, kInvestigationHeader);
  files_.endLine(reportNumber_);
  headerWritten_ = true;
}

void InvestigationList::scanInvestigations(ProgramView line, std::size_t textStart,
                                           std::span<const KeywordPlace> places) {
  static constexpr auto kRows = rules::kInvestigationRows;
  static_assert(kRows.size() <= 64, "more investigation rows than the bits of the line's set");
  std::uint64_t noted = 0;
  for (const KeywordPlace& place : places) {
    const std::size_t row = rules::kInvestigationRowOfKeyword[place.keyword];
    // A row is skipped only once a place has counted, so an earlier place that failed noteCounts
    // does not hide a later one.
    if (row == rules::kNoInvestigationRow || ((noted >> row) & 1) != 0) continue;
    if (place.position < textStart) continue;
    const std::size_t size = rules::kScannedKeywords[place.keyword].size();
    if (noteCounts(line, textStart, place.position, size, kRows[row].where)) {
      noted |= std::uint64_t{1} << row;
    }
  }
  // Takes the lowest set bit each time, so notes come out in row order, not in order of position:
  // bits 1 and 3 (binary 1010) give row 1, then 1000 gives row 3, then 0 ends the loop.
  for (; noted != 0; noted &= noted - 1) {
    noteOccurrence(kRows[static_cast<std::size_t>(std::countr_zero(noted))].note);
  }
}

void InvestigationList::noteOccurrence(std::string_view noteText) {
  writeHeaderOnce();
  // Empty pendingNotes_ means no entry is open. The prefix goes to the report at once, while the
  // notes wait here for the flush.
  if (pendingNotes_.empty()) {
    files_.writeText(reportNumber_, " Line ");
    files_.writeText(reportNumber_, lineNumberText_);
    files_.tabTo(reportNumber_, kDashColumn);
    files_.writeText(reportNumber_, "--  Occurrence(s) of ");
    pendingNotes_ = noteText;
  } else {
    pendingNotes_ += ", ";
    pendingNotes_ += noteText;
  }
}

void InvestigationList::flushOccurrences() {
  if (pendingNotes_.empty()) return;
  // The notes are not cleared here but in beginLine, so flush once per line.
  files_.writeLine(reportNumber_, pendingNotes_);
}

void InvestigationList::noteLongLine(std::size_t length) {
  Text statement(kLongLineBefore);
  statement += std::to_string(length);
  statement += kLongLineAfter;
  noteFailure(statement, kLongLineReason);
}

void InvestigationList::noteFailure(std::string_view statementText, std::string_view reasonText) {
  // A later conversion of the piece that fails on the same number gives the same entry.
  const bool repeated = failureWritten_ &&
                        lastFailure_.size() == statementText.size() + reasonText.size() &&
                        std::string_view(lastFailure_).starts_with(statementText) &&
                        std::string_view(lastFailure_).ends_with(reasonText);
  if (repeated) return;
  lastFailure_.assign(statementText).append(reasonText);
  failureWritten_ = true;
  writeHeaderOnce();
  files_.writeLineOfParts(reportNumber_,
                          {" Line ", lineNumberText_, " --  ", statementText, reasonText});
}

}  // namespace rivlet
