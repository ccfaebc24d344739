#pragma once

#include <array>
#include <span>
#include <string_view>

#include "analysis/line_keywords.h"
#include "conversions/program_text.h"
#include "primitives/text_files.h"

namespace rivlet {

inline constexpr std::string_view kInvestigationHeader = "*** Lines to investigate:";
/// The entry of a line too long for the NEC: " Line n --  " + before + length + after + reason.
inline constexpr std::string_view kLongLineBefore = "Converted line of ";
inline constexpr std::string_view kLongLineAfter = " characters";
inline constexpr std::string_view kLongLineReason = " -- The NEC takes at most 250: split it.";

/// True when the text of `size` bytes at `at` of `line`, whose program text begins at
/// `textStart`, stands where a search text of `where` counts.
bool noteCounts(ProgramView line, std::size_t textStart, std::size_t at, std::size_t size,
                rules::NoteWhere where);

/// Writes the report's "*** Lines to investigate:" section as the lines are analysed: an
/// occurrence entry per line that needs a look by hand, a failure entry per failed conversion.
class InvestigationList {
 public:
  InvestigationList(TextFiles& files, int reportNumber);

  /// The line numbered `lineNumberText` is the current one and has no notes yet; the text must
  /// stay valid until the next `beginLine`.
  void beginLine(std::string_view lineNumberText);
  /// The tests of the investigation rows on `line`, whose program text begins at `textStart`
  /// and whose keyword places (found in either case, as in its upper-case copy) are `places`:
  /// a row notes where one of its texts counts as the row says.
  void scanInvestigations(ProgramView line, std::size_t textStart,
                          std::span<const KeywordPlace> places);
  /// Adds a note to the current line's occurrence entry, starting the entry with its first.
  void noteOccurrence(std::string_view noteText);
  /// Ends the current line's occurrence entry, if one was started.
  void flushOccurrences();
  /// " Line " + number + " --  " + statement + reason, as one report line; not again when it
  /// is the entry just written for the same line.
  void noteFailure(std::string_view statementText, std::string_view reasonText);
  /// The entry of a converted line of `length` characters, too long for the NEC.
  void noteLongLine(std::size_t length);

  bool headerWritten() const { return headerWritten_; }
  const Text& pendingNotes() const { return pendingNotes_; }

 private:
  void writeHeaderOnce();

  TextFiles& files_;
  int reportNumber_;
  std::string_view lineNumberText_;
  bool headerWritten_ = false;
  /// The notes of the current line's entry, joined by ", "; written when the entry ends.
  Text pendingNotes_;
  /// The statement and reason of the current line's last failure entry.
  Text lastFailure_;
  bool failureWritten_ = false;
};

}  // namespace rivlet
