// Every real listing of the shared corpus, converted by the program with the default table and
// without a table: each run must end as the fault and abort rules say, with nothing lost, and no
// byte of a string, a remark or data items changed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "support/test_support.h"

namespace rivlet::e2e {
namespace {

namespace fs = std::filesystem;

// ---- The corpus's conversion totals -------------------------------------------------------
// The successful conversions that the reports of the 185 shipped listings add up to, and their
// failure entries by reason, with the default table and without a table. They move with the
// table, with what line intake reads and with the rules of the conversions, so they stand
// here, apart from the rest.
struct ConversionTotals {
  int printAts = 0;
  int calls = 0;
  int pokes = 0;
  int peeks = 0;
  int notFound = 0;     // Translated address could not be found.
  int notANumber = 0;   // Address is not a number, can't translate.
  int machineTest = 0;  // Machine test: PEEK(1) tells the Model 100 from its relatives
  int noTable = 0;      // Can't translate, no translation table exists!
  int tooMany = 0;      // Too many arguments, can't translate.
  int noComma = 0;      // No comma after the position, can't translate.
  int beyond = 0;       // Position is beyond the 8 screen lines.
  int hlAddress = 0;    // HL value is a Model 100 address
  int longLines = 0;    // Converted line of ... The NEC takes at most 250
  friend bool operator==(const ConversionTotals&, const ConversionTotals&) = default;
};
constexpr ConversionTotals kWithTheTable{.printAts = 1487, .calls = 106, .pokes = 18,
                                         .peeks = 27, .notFound = 121, .notANumber = 305,
                                         .machineTest = 26, .noTable = 0, .tooMany = 0,
                                         .noComma = 0, .beyond = 64, .hlAddress = 3,
                                         .longLines = 69};
constexpr ConversionTotals kWithoutATable{.printAts = 1487, .calls = 0, .pokes = 0,
                                          .peeks = 0, .notFound = 0, .notANumber = 0,
                                          .machineTest = 0, .noTable = 613, .tooMany = 0,
                                          .noComma = 0, .beyond = 64, .hlAddress = 0,
                                          .longLines = 68};
// The occurrence notes of the converted listings' reports, the same with and without the
// table; and the reports that end with the note on number precision.
const std::map<std::string, int> kCorpusNotes = {
    {"MDM:", 6},
    {"COM: (investigate stat setting)", 22},
    {"VARPTR", 66},
    {"KEY OFF", 17},
    {"KEY ON", 20},
    {"ON KEY GOSUB", 24},
    {"MID$ (assignment: the NEC has only the function)", 75},
    {"LOADM", 6},
    {"SAVEM", 18},
    {"MAXRAM", 20},
    {"KEY STOP", 1},
    {"KEY(n)", 13},
    {"ON TIME$ GOSUB", 3},
    {"TIME$ ON", 3},
    {"ON MDM GOSUB", 3},
    {"DAY$", 7},
    {"RUNM", 4},
    {"DATE$ (the NEC writes yy/mm/dd)", 43},
    {"ERR (the NEC numbers errors differently)", 27},
};
constexpr int kCorpusPrecisionNotes = 164;
// ----------------------------------------------------------------------------------------------

std::ostream& operator<<(std::ostream& out, const ConversionTotals& t) {
  return out << "PRINT@ " << t.printAts << ", CALL " << t.calls << ", POKE " << t.pokes
             << ", PEEK " << t.peeks << "; entries: not found " << t.notFound
             << ", not a number " << t.notANumber << ", machine test " << t.machineTest
             << ", no table " << t.noTable
             << ", too many arguments " << t.tooMany << ", no comma " << t.noComma
             << ", beyond the screen " << t.beyond << ", HL address " << t.hlAddress
             << ", long lines " << t.longLines;
}

constexpr std::string_view kRule = "- - - - - - - - - - - - - - - - - - - - - - - - - - -\r\n";
constexpr std::string_view kDirect = "Direct statement found in ";

// The lines as the converter reads them: up to CR, LF, CR LF or LF CR; 0x1A ends the data.
std::vector<std::string> sourceLines(const std::string& bytes) {
  std::vector<std::string> lines;
  const std::size_t end = std::min(bytes.find('\x1a'), bytes.size());
  std::size_t i = 0;
  while (i < end) {
    std::size_t stop = i;
    while (stop < end && bytes[stop] != '\r' && bytes[stop] != '\n') ++stop;
    lines.push_back(bytes.substr(i, stop - i));
    i = stop;
    if (i < end) {
      const char partner = bytes[i] == '\r' ? '\n' : '\r';
      ++i;
      if (i < end && bytes[i] == partner) ++i;
    }
  }
  return lines;
}

// The target's lines, each ended by CR LF; false when some line is not.
bool targetLines(const std::string& bytes, std::vector<std::string>& lines) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto end = bytes.find("\r\n", i);
    if (end == std::string::npos) return false;
    lines.push_back(bytes.substr(i, end - i));
    i = end + 2;
  }
  return true;
}

// A line as the machine loads it: blanks and tabs in front of the number skipped.
std::string withoutLeadingBlanks(const std::string& line) {
  const std::size_t first = line.find_first_not_of(" \t");
  return first == std::string::npos ? std::string() : line.substr(first);
}

// The digits that begin a line, its number.
std::string numberTextOf(const std::string& line) {
  return line.substr(0, std::min(line.find_first_not_of("0123456789"), line.size()));
}

bool wordAt(const std::string& line, std::size_t at, std::string_view word) {
  if (line.size() - at < word.size()) return false;
  for (std::size_t j = 0; j < word.size(); ++j) {
    if (std::toupper(static_cast<unsigned char>(line[at + j])) != word[j]) return false;
  }
  return true;
}

// What is not program text in a line, in order, each string (but an empty one), remark and run
// of data items closed by "|": read after the line number as BASIC reads it, written here apart
// from the program's own reading.
std::string notCodeOf(const std::string& line) {
  std::string out;
  std::size_t i = numberTextOf(line).size();
  while (i < line.size()) {
    if (line[i] == '"') {
      const std::size_t close = line.find('"', i + 1);
      const std::size_t end = close == std::string::npos ? line.size() : close + 1;
      // An empty literal holds no byte: PRINT@40,""; becomes LOCATE0,1 without it.
      if (end - i > 2) out += line.substr(i, end - i) + "|";
      i = end;
    } else if (line[i] == '\'') {
      return out + line.substr(i) + "|";
    } else if (wordAt(line, i, "REM")) {
      return out + line.substr(i + 3) + "|";
    } else if (wordAt(line, i, "DATA")) {
      i += 4;
      const std::size_t from = i;
      for (bool quoted = false; i < line.size() && (quoted || line[i] != ':'); ++i) {
        if (line[i] == '"') quoted = !quoted;
      }
      out += line.substr(from, i - from) + "|";
    } else {
      ++i;
    }
  }
  return out;
}

struct Tally {
  int completed = 0;
  int directStatement = 0;
  std::vector<std::string> aborted;
  ConversionTotals conversions;
  std::map<std::string, int> notes;
  int precisionNotes = 0;
};

// Listings whose only lines without the usual "number, blank" form are crunched (no blank after
// the number), have blanks or tabs in front of the number, or hold nothing but blanks: the
// machine loads them, so they convert.
const std::vector<std::string> kConvertedForTheirLineForms = {
    "LivingM100SIG__Living_M100SIG__DIRORD.200",
    "LivingM100SIG__Living_M100SIG__DSMENU.BA",
    "LivingM100SIG__Living_M100SIG__TEENY.100",
    "LivingM100SIG__Living_M100SIG__TOPO.BAS",
    "bgri__m100LE__T100LE.DO",
    "bkw777__dl2__D.100",
    "bkw777__dl2__TEENY.100",
    "bkw777__dl2__TEENY.200",
    "bkw777__dl2__TNY100.DO",
    "bkw777__dl2__TNY200.DO",
    "bkw777__dl2__TS-DOS.100",
    "bkw777__dl2__TS-DOS.200",
    "bkw777__dl2__TSLOAD.100",
    "bkw777__dl2__TSLOAD.200",
    "hackerb9__co2do__ANGBAN.100",
    "hackerb9__tokenize__MTLINE.DO",
    "hackerb9__tokenize__outoforder.do",
    "marinuso__model100__soko.ba",
};

// A count of the report's summary; 0 when the summary leaves it out.
int reportCount(const std::string& report, std::string_view kind) {
  const std::string label = "\r\n*** Number of successful " + std::string(kind) + " conversions";
  const auto at = report.find(label);
  if (at == std::string::npos) return 0;
  const auto colon = report.find(':', at + label.size());
  return std::stoi(report.substr(colon + 1));
}

// Converts one listing and checks the invariants that hold for every input; counts the ending.
void convertAndCheck(const fs::path& listing, bool withTable, Tally& tally) {
  const std::string name = listing.filename().string();
  SCOPED_TRACE(name + (withTable ? " with the default table" : " without a table"));
  const Sandbox sandbox;
  const std::string source = testing::readFileBytes(listing);
  sandbox.writeFile("SOURCE.BA", source);
  if (withTable) {
    sandbox.writeTable(testing::readFileBytes(fs::path(RIVLET_SOURCE_DIR) / "data/NEC100.DAT"));
  }

  const ProgramRun run = sandbox.run({"SOURCE.BA", "TARGET.BA"});
  ASSERT_TRUE(run.status == 0 || run.status == 1) << "status " << run.status << "\n" << run.errors;
  EXPECT_EQ(sandbox.readFile("SOURCE.BA"), source) << "the source was changed";
  // Standard input is not a terminal: no closing prompt.
  EXPECT_EQ(run.console.find("Press enter to continue"), std::string::npos);

  const std::vector<std::string> lines = sourceLines(source);
  std::size_t expectedLines = lines.size();
  if (run.status == 1) {
    // The one abort a listing causes: a line without a number.
    ASSERT_NE(run.console.find(kDirect), std::string::npos) << run.console.substr(0, 2000);
    EXPECT_TRUE(run.console.ends_with("\n<conversion aborted>\n"));
    // The target holds the lines before the one that stopped the run.
    ++tally.directStatement;
    tally.aborted.push_back(name);
    const auto shown = run.console.rfind(kDirect);
    const auto lineStart = run.console.rfind('\n', run.console.rfind('\n', shown) - 1) + 1;
    const std::string rejected =
        run.console.substr(lineStart, run.console.rfind('\n', shown) - lineStart);
    std::size_t k = 0;
    while (k < lines.size() && lines[k] != rejected) ++k;
    ASSERT_LT(k, lines.size()) << "the console does not show a line of the listing";
    expectedLines = k;
  } else {
    ++tally.completed;
  }

  std::vector<std::string> target;
  ASSERT_TRUE(targetLines(sandbox.readFile("TARGET.BA"), target)) << "a target line without CR LF";
  ASSERT_EQ(target.size(), expectedLines);
  for (std::size_t k = 0; k < target.size(); ++k) {
    const std::string from = withoutLeadingBlanks(lines[k]);
    if (from.empty()) {
      EXPECT_EQ(target[k], " ") << "line " << k + 1;
      continue;
    }
    const std::string start = numberTextOf(from);
    ASSERT_FALSE(start.empty()) << "line " << k + 1 << ": «" << from << "»";
    ASSERT_TRUE(target[k].starts_with(start)) << "line " << k + 1 << ": «" << target[k] << "»";
    EXPECT_EQ(notCodeOf(target[k]), notCodeOf(from))
        << "line " << k + 1 << ": «" << from << "» became «" << target[k] << "»";
  }

  const std::string report = sandbox.readFile("TARGET.RPT");
  ConversionTotals& totals = tally.conversions;
  totals.printAts += reportCount(report, "PRINT@");
  totals.calls += reportCount(report, "CALL");
  totals.pokes += reportCount(report, "POKE");
  totals.peeks += reportCount(report, "PEEK");
  auto entries = [&](std::string_view reasonEnd) {
    int count = 0;
    for (std::size_t at = report.find(reasonEnd); at != std::string::npos;
         at = report.find(reasonEnd, at + 1)) {
      ++count;
    }
    return count;
  };
  totals.notFound += entries(" -- Translated address could not be found.\r\n");
  totals.notANumber += entries(" -- Address is not a number, can't translate.\r\n");
  totals.machineTest += entries(" -- Machine test: PEEK(1) tells the Model 100 from its relatives");
  for (std::size_t at = report.find("Occurrence(s) of "); at != std::string::npos;
       at = report.find("Occurrence(s) of ", at + 1)) {
    const std::size_t from = at + std::string_view("Occurrence(s) of ").size();
    const std::string notes = report.substr(from, report.find("\r\n", from) - from);
    for (std::size_t start = 0; start <= notes.size();) {
      const std::size_t comma = std::min(notes.find(", ", start), notes.size());
      ++tally.notes[notes.substr(start, comma - start)];
      start = comma + 2;
    }
  }
  if (report.ends_with("add DEFDBL A-Z if the program needs more digits.\r\n")) {
    ++tally.precisionNotes;
  }
  totals.noTable += entries(" -- Can't translate, no translation table exists!\r\n");
  totals.tooMany += entries(" -- Too many arguments, can't translate.\r\n");
  totals.noComma += entries(" -- No comma after the position, can't translate.\r\n");
  totals.beyond += entries(" -- Position is beyond the 8 screen lines.\r\n");
  totals.hlAddress += entries(" -- HL value is a Model 100 address (NEC ");
  totals.longLines += entries(" characters -- The NEC takes at most 250: split it.\r\n");
  EXPECT_TRUE(
      report.starts_with("RIVLET v2.1 - Conversion of SOURCE.BA to TARGET.BA\r\nDate/Time: "));
  if (run.status == 0) {
    // The summary, with the precision note last when the program declares no type.
    std::string_view summary = report;
    constexpr std::string_view kPrecision =
        "\r\n*** Number precision: the NEC works in single precision (6 digits) where the Model "
        "100 works in double; add DEFDBL A-Z if the program needs more digits.\r\n";
    if (summary.ends_with(kPrecision)) summary.remove_suffix(kPrecision.size());
    const bool endsWithRule = summary.ends_with("\r\n" + std::string(kRule));
    const bool endsWithBullet =
        summary.ends_with(" VORSET.CO\r\n") || summary.ends_with(" ZELTRA.CO\r\n");
    EXPECT_TRUE(endsWithRule || endsWithBullet) << "the report's summary is incomplete";
    EXPECT_TRUE(run.console.ends_with("\n=done=\n"));
  } else {
    EXPECT_EQ(report.find(std::string(kRule)), std::string::npos)
        << "an aborted run wrote a summary";
  }
}

TEST(Corpus, EveryListingEndsAsTheRulesSay) {
  const fs::path corpus = RIVLET_CORPUS_DIR;
  if (!fs::is_directory(corpus)) GTEST_SKIP() << "the corpus folder is absent: " << corpus;
  std::vector<fs::path> listings;
  for (const auto& entry : fs::directory_iterator(corpus)) {
    if (entry.is_regular_file()) listings.push_back(entry.path());
  }
  std::sort(listings.begin(), listings.end());
  for (const bool withTable : {true, false}) {
    Tally tally;
    for (const fs::path& listing : listings) convertAndCheck(listing, withTable, tally);
    std::cout << "[ corpus   ] " << (withTable ? "default table: " : "no table:      ")
              << listings.size() << " listings, " << tally.completed << " converted, "
              << tally.directStatement << " aborted at a direct statement; " << tally.conversions
              << "\n";
    for (const std::string& name : kConvertedForTheirLineForms) {
      EXPECT_EQ(std::count(tally.aborted.begin(), tally.aborted.end(), name), 0)
          << name << " was refused";
    }
    // The corpus as it is shipped: 176 listings convert; 9 hold lines without a number
    // (documentation, text around the program). The table changes no ending.
    if (listings.size() == 185) {
      EXPECT_EQ(tally.completed, 176);
      EXPECT_EQ(tally.directStatement, 9);
    }
    // Without a table, no address is translated.
    if (listings.size() == 185) {
      EXPECT_EQ(tally.conversions, withTable ? kWithTheTable : kWithoutATable);
      EXPECT_EQ(tally.notes, kCorpusNotes);
      EXPECT_EQ(tally.precisionNotes, kCorpusPrecisionNotes);
    }
    std::cout << "[ corpus   ] notes:";
    for (const auto& [note, count] : tally.notes) std::cout << " " << note << " " << count << ";";
    std::cout << " precision notes " << tally.precisionNotes << "\n";
  }
}

}  // namespace
}  // namespace rivlet::e2e
