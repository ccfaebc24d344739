#pragma once

#include <array>
#include <string_view>

namespace rivlet {

// The system's own texts, each exactly as it must appear, slips included: they are compared
// byte for byte by users' scripts and by the tests.

inline constexpr std::string_view kTitleText = "RIVLET v2.1";
// Brings its own leading blank and dash, so it can follow a title directly.
inline constexpr std::string_view kBannerTail =
    " - TRS-80 Model 100 to NEC PC-8201 BASIC conversion utility.";

// The size is written out: a twentieth line without raising it fails to compile, and a size raised
// without a new line leaves an empty entry at the end.
inline constexpr std::array<std::string_view, 19> kUsageLines = {
    "Usage:",
    "         RIVLET source.ext target.ext",
    "",
    "Absolute conversions performed: PRINT@ to LOCATE",
    "                                HIMEM to appropriate NEC PEEK addresses",
    "",
    "Conversions attempted:  CALL (m100 address)  to  EXEC (NEC address)",
    "                        POKE (m100 address)  to  POKE (NEC address)",
    "                        PEEK (m100 address)  to  PEEK (NEC address)",
    "",
    "Any conversions that fail will be reported, as well as any BASIC statements",
    "that warrant investigation, such as:",
    "",
    "   MDM:, COM:, VARPTR, MID$, KEY ON, KEY OFF, ON KEY GOSUB,",
    "   SAVEM, LOADM, MAXRAM.",
    "",
    // "will reported" is how users have always seen it.
    "The requirement for either VORSET.CO or ZELTRA.CO will reported.",
    "",
    "The author can be reached via:",
};

inline constexpr std::string_view kWebSiteLabel = "Web site";
inline constexpr std::string_view kEMailLabel = "E-Mail";
// Wider than both labels, which take 8 and 6 characters.
inline constexpr int kContactLabelWidth = 16;
inline constexpr int kContactColumn = 30;

inline constexpr std::string_view kHelpOption = "--help";
inline constexpr std::string_view kShortHelpOption = "-h";
inline constexpr std::string_view kVersionOption = "--version";
// The version number also stands in `kTitleText`; the two must be changed together.
inline constexpr std::string_view kVersionLine = "rivlet 2.1";

// Both labels are 11 characters long with their two closing blanks, so names written after them
// start in the same column.
inline constexpr std::string_view kOriginalLabel = "Original:  ";
inline constexpr std::string_view kCreatingLabel = "Creating:  ";
inline constexpr std::string_view kDone = "=done=";
inline constexpr std::string_view kPressEnter = "Press enter to continue";

inline constexpr std::string_view kTwoFilenames = "You need to specify two filenames!";
inline constexpr std::string_view kTableWarning1 = "** Warning: NEC100.DAT doesn't exist!";
inline constexpr std::string_view kTableWarning2 =
    "** No CALL, POKE, or PEEK translation can be performed.";
/// Followed by the places looked at, in search order, joined by ", ".
inline constexpr std::string_view kTableLookedFor = "** Looked for the address table in: ";
inline constexpr std::string_view kPlaceSeparator = ", ";
/// Between a file's name and the system's reason why a call on it failed.
inline constexpr std::string_view kReasonSeparator = ": ";
inline constexpr std::string_view kFileNotFound = "File not found: ";
// Used for any failure to open the target, and for the source when the fault is not 53.
inline constexpr std::string_view kInvalidFilename = "Invalid filename: ";
inline constexpr std::string_view kDirectStatement = "Direct statement found in ";
// Closes the sentence after the source name, for a direct statement and for an overlong line
// alike: "Direct statement found in A.BA.  Probable NON-BASIC file!"
inline constexpr std::string_view kNonBasic = ".  Probable NON-BASIC file!";
inline constexpr std::string_view kConversionAborted = "<conversion aborted>";
// The checkpoint and fault code follow on the same line, as in "**FATAL INTERNAL ERROR: 70/75" for
// a failed write while the header is being made.
inline constexpr std::string_view kFatalError = "**FATAL INTERNAL ERROR: ";
inline constexpr std::string_view kReportThis = "Report this to Quillon at one of these places:";
inline constexpr std::string_view kPleaseInclude =
    "Please include a copy of the Model 100 program you are trying to convert.";

inline constexpr std::string_view kTargetIsSource = "Target is the source file: ";
inline constexpr std::string_view kReportIsSource = "Report would overwrite the source file: ";
inline constexpr std::string_view kReportIsTarget = "Report and target are the same file: ";
inline constexpr std::string_view kTargetIsTable = "Target would overwrite the address table: ";
inline constexpr std::string_view kReportIsTable = "Report would overwrite the address table: ";
inline constexpr std::string_view kTargetIsStoredProgram = "Target is a stored Model 100 program: ";
inline constexpr std::string_view kReportIsStoredProgram =
    "Report would overwrite a stored Model 100 program: ";
inline constexpr std::string_view kLineTooLong = "Line too long in ";
inline constexpr std::string_view kTableIsUtf16 =
    "NEC100.DAT is UTF-16 text: save it as plain text.";

inline constexpr std::string_view kReportTitleMiddle = " - Conversion of ";
inline constexpr std::string_view kReportTitleTo = " to ";
inline constexpr std::string_view kDateTimeLabel = "Date/Time: ";
/// After the Date/Time line: the table's path as the run names it, or kNoTableInUse.
inline constexpr std::string_view kAddressTableLabel = "Address table: ";
inline constexpr std::string_view kNoTableInUse = "none";
/// After the Date/Time line, for a source read as the machine stores a program.
inline constexpr std::string_view kTokenizedNote = "Read as a tokenized Model 100 program.";
inline constexpr std::string_view kReportExtension = ".RPT";
inline constexpr std::string_view kRuleLine =
    "- - - - - - - - - - - - - - - - - - - - - - - - - - -";
inline constexpr std::string_view kEnhancementsHeading = "*** NEC Basic enhancements required: ";
/// Four blanks, the bullet byte 0xAF and a blank.
inline constexpr std::string_view kEnhancementBullet = "    \xAF ";
inline constexpr std::string_view kVorset = "VORSET.CO";
inline constexpr std::string_view kZeltra = "ZELTRA.CO";
/// The summary's last line when no line declares a type.
inline constexpr std::string_view kPrecisionNote =
    "*** Number precision: the NEC works in single precision (6 digits) where the Model 100 "
    "works in double; add DEFDBL A-Z if the program needs more digits.";

}  // namespace rivlet
