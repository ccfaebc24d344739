#include "analysis/investigation_list.h"

#include <string>

namespace rivlet {

namespace {

constexpr Whole kDashColumn = 11;

}  // namespace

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

void InvestigationList::scanInvestigations(KeywordSet lineKeywords) {
  static constexpr auto kRows = rules::kInvestigationRows;
  static constexpr auto kRowKeywords = [] {
    std::array<KeywordSet, kRows.size()> sets{};
    for (std::size_t i = 0; i < sets.size(); ++i) {
      for (const std::string_view form : kRows[i].forms.all()) sets[i].addAll(keywordSetOf({form}));
    }
    return sets;
  }();
  // Most lines that hold a keyword hold none of these.
  static constexpr KeywordSet kAnyRow = [] {
    KeywordSet any;
    for (const KeywordSet& set : kRowKeywords) any.addAll(set);
    return any;
  }();
  if (!lineKeywords.containsAny(kAnyRow)) return;
  for (std::size_t i = 0; i < kRows.size(); ++i) {
    if (lineKeywords.containsAny(kRowKeywords[i])) noteOccurrence(kRows[i].note);
  }
}

void InvestigationList::noteOccurrence(std::string_view noteText) {
  writeHeaderOnce();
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
