/*
 * Runs short sequences of console calls against an in-memory device and compares the exact bytes
 * that reach it. Most cases go through one helper, which builds a console, makes the calls,
 * flushes and returns the device's text. The expected bytes follow from the column the console
 * tracks between calls, since a tab writes blanks or a line end depending on where the last write
 * stopped. The last test drives a console directly, to look at the device between flushes and
 * after the console is destroyed.
 */
#include "primitives/console.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/memory_platform.h"
#include "support/test_support.h"

namespace rivlet {
namespace {

using testing::visible;

/// The bytes the console hands to its device for a sequence of calls, after a flush.
std::string shown(const std::function<void(Console&)>& calls, bool interactive = false) {
  MemoryConsoleDevice device(interactive);
  FixedClock clock;
  // Declared after the device and the clock, so it is destroyed before them; its destructor may
  // still hand bytes to the device.
  Console console(device, clock);
  calls(console);
  // The result is copied from the device before the console's destructor runs, so bytes still held
  // back would be missing without this flush.
  console.flush();
  return device.text;
}

TEST(Console, LineEndsColumnOneAndTabStops) {
  struct Row {
    const char* name;
    std::function<void(Console&)> calls;
    std::string bytes;
  };
  const Row rows[] = {
      {"line end is LF", [](Console& c) { c.consoleEndLine(); }, "\n"},
      {"printed line", [](Console& c) { c.printLine("Original: A.BA"); }, "Original: A.BA\n"},
      {"empty line", [](Console& c) { c.printLine(""); }, "\n"},
      {"column 1 of a row is a CR", [](Console& c) { c.consoleMoveTo(12, 1); }, "\r"},
      {"progress display",
       [](Console& c) {
         // The row leaves no trace in the output: moving to column 1 gives a lone CR whichever row
         // is asked for.
         c.consoleMoveTo(5, 1);
         c.consoleWrite("10");
         c.consoleMoveTo(5, 1);
         c.consoleWrite("20");
       },
       "\r10\r20"},
      {"tab to 30 after a 16-character label",
       [](Console& c) {
         c.consoleWrite("Printat commands");
         // The 16 characters leave the column at 17, so 30 - 17 = 13 blanks follow.
         c.tabTo(30);
       },
       "Printat commands" + std::string(13, ' ')},
      {"tab to an earlier column ends the line",
       [](Console& c) {
         c.consoleWrite("ABCDEFGH");
         // Eight characters leave column 9, past 4: the line ends and three blanks lead to column
         // 4.
         c.tabTo(4);
       },
       "ABCDEFGH\n   "},
      {"tab to the current column writes nothing",
       [](Console& c) {
         c.consoleWrite("ABC");
         c.tabTo(4);
       },
       "ABC"},
      {"tab below 1 counts as 1",
       [](Console& c) {
         c.tabTo(0);
         c.consoleWrite("AB");
         // From column 3, a target of -2 taken as 1 lies behind, so the line ends and no blanks
         // follow.
         c.tabTo(-2);
       },
       "AB\n"},
      {"column is 1 after a line end",
       [](Console& c) {
         c.consoleWrite("ABCDEF");
         c.consoleEndLine();
         c.tabTo(3);
       },
       "ABCDEF\n  "},
      {"column is 1 after moving to column 1",
       [](Console& c) {
         c.consoleWrite("1234567");
         c.consoleMoveTo(3, 1);
         c.consoleWrite("10");
         // The CR reset the column to 1 and "10" moved it to 3, so two blanks reach 5.
         c.tabTo(5);
       },
       "1234567\r10  "},
      {"bytes pass through unchanged",
       [](Console& c) { c.consoleWrite(std::string("\a\x80\xFF\0", 4)); },
       std::string("\a\x80\xFF\0", 4)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(visible(shown(row.calls)), visible(row.bytes));
  }
}

// The progress display is for a person watching a terminal; elsewhere it writes nothing, and
// the column is left alone.
TEST(Console, ProgressDisplayOnlyOnATerminal) {
  const auto calls = [](Console& c) {
    c.showAtLineStart("10");
    c.showAtLineStart("200");
    // On a terminal "200" leaves column 4, so tabbing to 3 starts a new line; elsewhere the column
    // is still 1 and two blanks suffice.
    c.tabTo(3);
  };
  EXPECT_EQ(visible(shown(calls, true)), visible("\r10\r200\n  "));
  EXPECT_EQ(visible(shown(calls, false)), visible("  "));
}

// A file's text cannot drive the terminal; a pipe or a log gets it as read.
TEST(Console, FileTextOnATerminalShowsControlBytesInCaretNotation) {
  // The explicit length of 16 keeps the NUL and the bytes after it in the string.
  const std::string text = std::string("A\x1B[31mB\tC\x7F\x01\x1F\0 \x80\xFF", 16);
  const auto calls = [&](Console& c) {
    c.printFileLine(text);
    c.printFileLine("");
  };
  EXPECT_EQ(visible(shown(calls, true)), visible("A^[[31mB^IC^?^A^_^@ \x80\xFF\n\n"));
  EXPECT_EQ(visible(shown(calls, false)), visible(text + "\n\n"));
}

TEST(Console, FlushHandsOverAllBytes) {
  for (const bool interactive : {false, true}) {
    SCOPED_TRACE(interactive ? "terminal" : "not a terminal");
    std::string expected;
    MemoryConsoleDevice device(interactive);
    FixedClock clock;
    {
      Console console(device, clock);
      for (int i = 0; i < 20000; ++i) {
        const std::string text = std::string("\r") += std::to_string(i);
        console.consoleWrite(text);
        expected += text;
      }
      console.printLine("=done=");
      expected += "=done=\n";
      console.flush();
      // Compared as a plain truth value so that a failure prints two sizes, not both strings of
      // over 100,000 bytes.
      EXPECT_TRUE(device.text == expected) << device.text.size() << " of " << expected.size();
      console.consoleWrite("Press enter to continue");
      expected += "Press enter to continue";
      console.flush();
      EXPECT_TRUE(device.text == expected);
      // Left unflushed on purpose: only the end of the scope can deliver it.
      console.consoleWrite("after");
      expected += "after";
    }
    // Whatever is left is handed over when the console goes.
    EXPECT_TRUE(device.text == expected);
  }
}

}  // namespace
}  // namespace rivlet
