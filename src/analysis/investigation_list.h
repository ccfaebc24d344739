#pragma once

#include <array>
#include <string_view>

#include "analysis/keyword_scan.h"
#include "analysis/work_line.h"
#include "primitives/text_files.h"

namespace rivlet {

inline constexpr std::string_view kInvestigationHeader = "*** Lines to investigate:";

/// One row of the investigation table: up to two search texts and the note they give.
struct InvestigationRow {
  std::string_view search;
  std::string_view alternative;  // empty when the row has one search text
  std::string_view note;
};

/// Tested in this order; a row notes once per line, wherever its text stands (strings and
/// remarks included), and the notes keep this order, not the order in the line.
inline constexpr std::array<InvestigationRow, 10> kInvestigationTable = {{
    {"MDM:", "", "MDM:"},
    {"COM:", "", "COM: (investigate stat setting)"},
    {"VARPTR", "", "VARPTR"},
    {"KEYOFF", "KEY OFF", "KEY OFF"},
    {"KEYON", "KEY ON", "KEY ON"},
    {"ONKEY", "ON KEY", "ON KEY GOSUB"},
    {"MID$", "", "MID$ (check for usage as an assignment)"},
    {"LOADM", "", "LOADM"},
    {"SAVEM", "", "SAVEM"},
    {"MAXRAM", "", "MAXRAM"},
}};

/// Writes the report's "*** Lines to investigate:" section as the lines are analysed: an
/// occurrence entry per line that needs a look by hand, a failure entry per failed conversion.
class InvestigationList {
 public:
  InvestigationList(TextFiles& files, int reportNumber, const WorkLine& line);

  /// The current line has no notes yet.
  void beginLine();
  /// The ten tests of the investigation table on the line (in either case, as on its upper-case
  /// copy), whose keywords `lineKeywords` holds (`scanKeywords` of the line).
  void scanInvestigations(KeywordSet lineKeywords);
  void scanInvestigations() { scanInvestigations(scanKeywords(line_.text)); }
  /// Adds a note to the current line's occurrence entry, starting the entry with its first.
  void noteOccurrence(std::string_view noteText);
  /// Ends the current line's occurrence entry, if one was started.
  void flushOccurrences();
  /// " Line " + number + " --  " + statement + reason, as one report line.
  void noteFailure(std::string_view statementText, std::string_view reasonText);

  bool headerWritten() const { return headerWritten_; }
  const Text& pendingNotes() const { return pendingNotes_; }

 private:
  void writeHeaderOnce();

  TextFiles& files_;
  int reportNumber_;
  const WorkLine& line_;
  bool headerWritten_ = false;
  /// The notes of the current line's entry, joined by ", "; written when the entry ends.
  Text pendingNotes_;
};

}  // namespace rivlet
