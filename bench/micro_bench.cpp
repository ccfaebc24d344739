// Micro-benchmarks of the converter's hot paths: the analysis of typical source lines, the
// keyword scan of a line and of a read buffer, the address lookup with a small and a full
// table, and the number primitives.

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/line_intake.h"
#include "analysis/line_keywords.h"
#include "primitives/number.h"
#include "run/conversion_run.h"
#include "support/memory_platform.h"

namespace rivlet {
namespace {

constexpr const char* kReportName = "BENCH.RPT";

/// Console output that goes nowhere, so that a long benchmark does not fill memory.
class DiscardingConsoleDevice final : public ConsoleDevice {
 public:
  void write(std::string_view /*bytes*/) override {}
  bool interactive() const override { return false; }
};

/// The Model 100 address of row `row` (0-based) of the tables below, and its NEC address.
constexpr Number tableAddress(int row) { return static_cast<Number>(40000 + 7 * row); }
constexpr Number necAddress(int row) { return static_cast<Number>(1500 + 11 * row); }
/// An address that no table below holds.
constexpr Number kUnknownAddress = 31550;

/// NEC100.DAT text of `rows` pairs, CR LF line ends.
std::string tableText(int rows) {
  std::string text;
  for (int row = 0; row < rows; ++row) {
    text += std::to_string(static_cast<int>(tableAddress(row))) + "," +
            std::to_string(static_cast<int>(necAddress(row))) + "\r\n";
  }
  return text;
}

/// A run's state on the in-memory platform with NEC100.DAT of `rows` pairs and the report
/// open, as the main loop has it while it converts lines.
struct BenchRun {
  explicit BenchRun(int rows) {
    files.add(std::string(kTableFileName), tableText(rows));
    run.files.openForWriting(kReportName, kReportFileNumber);
  }

  MemoryFileSystem files;
  DiscardingConsoleDevice consoleDevice;
  FixedClock clock;
  EndedKeyInput keys;
  Platform platform{files, consoleDevice, clock, keys, {}};
  ConversionRun run{platform};
};

// Lines that convert without a report entry, so that the report does not grow while the
// benchmark repeats them. Addresses 40000, 40098 and 40196 are rows 0, 14 and 28.
constexpr std::string_view kPlainLine = "1250 A=A+1:B$=\"SCORE\":GOSUB 1000:REM update score";
constexpr std::string_view kPrintStringLine = "1260 PRINT\"Press any key to continue\";K$";
constexpr std::string_view kPrintAtPlainLine = "300 PRINT@125,\"SCORE\";S";
constexpr std::string_view kPrintAtExpressionLine = "310 PRINT@R*40+C,A$";
constexpr std::string_view kPokePeekLine = "400 POKE 40000,7:A=PEEK(40098)";
constexpr std::string_view kCallLine = "500 CALL 40196,0,1234";
constexpr std::string_view kCrunchedLine =
    "600 FORI=1TO20:X=X+I*2:PRINT@I*40,\"*\":NEXTI:IFX>100THENGOSUB900ELSEA$=\"NONE\":"
    "POKE40000,0:B=PEEK(40098)+1:CLS:PRINT@285,\"DONE\";X";

void analyseLines(benchmark::State& state, std::string_view line) {
  BenchRun bench(100);
  LineAnalysis& context = bench.run.analysis;
  std::vector<KeywordPlace> places;
  kLineScanner.findPlaces(line, places);
  analyseLine(context, line, places);  // loads the table, outside the timing
  for (auto _ : state) {
    analyseLine(context, line, places);
    benchmark::DoNotOptimize(context.line.converted.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(line.size() + 2));
  state.SetLabel(context.line.converted.substr(0, 40));
}
BENCHMARK_CAPTURE(analyseLines, plain, kPlainLine);
BENCHMARK_CAPTURE(analyseLines, print_string, kPrintStringLine);
BENCHMARK_CAPTURE(analyseLines, print_at_plain, kPrintAtPlainLine);
BENCHMARK_CAPTURE(analyseLines, print_at_expression, kPrintAtExpressionLine);
BENCHMARK_CAPTURE(analyseLines, poke_peek_in_table, kPokePeekLine);
BENCHMARK_CAPTURE(analyseLines, call_in_table, kCallLine);
BENCHMARK_CAPTURE(analyseLines, crunched_long, kCrunchedLine);

// The keyword scan by each path the machine has (0 plain, 1 vector): of a typical line (0), of
// a long crunched line (1), and of a read buffer of a listing's lines (2), as the run scans it.
void scanKeywords(benchmark::State& state) {
  const auto path = static_cast<scan::ScanPath>(state.range(0));
  if (!scan::pathAvailable(path)) {
    state.SkipWithError("this machine does not have the path");
    return;
  }
  std::string text;
  switch (state.range(1)) {
    case 0:
      text = kPrintStringLine;
      break;
    case 1:
      text = kCrunchedLine;
      break;
    default: {
      // Read buffers of lines in a random order: repeated lines in a fixed order would let
      // the machine learn every turn the scan takes, which a real listing does not.
      constexpr std::size_t kBlocks = 16;
      constexpr std::array<std::string_view, 7> kLines = {
          kPlainLine,    kPrintStringLine, kPrintAtPlainLine, kPrintAtExpressionLine,
          kPokePeekLine, kCallLine,        kPlainLine};
      std::uint32_t seed = 12345;
      while (text.size() < kBlocks * TextFiles::kReadChunk) {
        seed = seed * 1664525u + 1013904223u;
        text.append(kLines[(seed >> 16) % kLines.size()]).append("\r\n");
      }
      text.resize(kBlocks * TextFiles::kReadChunk);
    }
  }
  const std::size_t block = std::min(text.size(), TextFiles::kReadChunk);
  std::vector<KeywordPlace> places;
  std::size_t at = 0;
  for (auto _ : state) {
    kLineScanner.findPlaces(std::string_view(text).substr(at, block), places, path);
    benchmark::DoNotOptimize(places.data());
    at = at + block < text.size() ? at + block : 0;
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(block));
}
BENCHMARK(scanKeywords)->ArgNames({"path", "text"})->ArgsProduct({{0, 1}, {0, 1, 2}});

// Arguments: the table's rows, then 1 for a hit on its last row or 0 for a miss.
void lookupAddresses(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const bool hit = state.range(1) != 0;
  BenchRun bench(rows);
  AddressTable& table = bench.run.analysis.table;
  const Number address = hit ? tableAddress(rows - 1) : kUnknownAddress;
  const AddressAnswer answer = table.lookupAddress(address);  // loads the table, untimed
  if (answer.found() != hit || (hit && answer.nec != necAddress(rows - 1))) {
    state.SkipWithError("the lookup gives a wrong answer");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(table.lookupAddress(address));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(lookupAddresses)
    ->ArgNames({"rows", "hit"})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Args({1000, 1})
    ->Args({1000, 0});

void parseNumbers(benchmark::State& state, std::string_view text) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(parseNumber(text));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(parseNumbers, address, std::string_view("61000"));
BENCHMARK_CAPTURE(parseNumbers, small, std::string_view("7"));
BENCHMARK_CAPTURE(parseNumbers, blanks_decimal, std::string_view("  1234.5,A$"));
BENCHMARK_CAPTURE(parseNumbers, hex, std::string_view("&HF5F4"));
BENCHMARK_CAPTURE(parseNumbers, exponent, std::string_view("1.5E-07"));
BENCHMARK_CAPTURE(parseNumbers, no_number, std::string_view("R*40+C"));

void numberTexts(benchmark::State& state, double value) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(numberText(value));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(numberTexts, small_whole, 5.0);
BENCHMARK_CAPTURE(numberTexts, address, 62500.0);
BENCHMARK_CAPTURE(numberTexts, fraction, -0.25);
BENCHMARK_CAPTURE(numberTexts, exponent_large, 1.0e7);
BENCHMARK_CAPTURE(numberTexts, exponent_small, 1.5e-7);

}  // namespace
}  // namespace rivlet
