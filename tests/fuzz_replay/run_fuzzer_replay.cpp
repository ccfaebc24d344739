// The run fuzzer's harness, replayed by the suite on inputs made here: every command line, in
// memory and on disk, with a spread of faults, on a small listing and on one of a megabyte whose
// lines cross the read and write buffers. A broken invariant traps and fails the test.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

constexpr int kCommandLines = 24;
const std::string kTable = "; table\r\n61000,62500,x\r\n100,200,y\r\n";

std::string input(int line, bool onDisk, std::uint16_t faults, std::uint16_t capacity,
                  const std::string& listing) {
  // On disk the two bytes of the capacity are the injected failure.
  std::string bytes;
  bytes += static_cast<char>(line | (onDisk ? 0x80 : 0));
  bytes += static_cast<char>(faults & 0xff);
  bytes += static_cast<char>(faults >> 8);
  bytes += static_cast<char>(capacity & 0xff);
  bytes += static_cast<char>(capacity >> 8);
  if (faults & 1) bytes += kTable + std::string("\0\0", 2);
  return bytes + listing;
}

std::string largeListing() {
  std::string listing;
  for (int i = 1; listing.size() < 700000; ++i) {
    listing += std::to_string(i) + " PRINT@" + std::to_string(i % 320) +
               ",\"A\":POKE 61000,1:A$=MID$(B$,1)\r\n";
  }
  listing += "9000 REM " + std::string(300000, 'X') + "\n";
  return listing + "9001 CALL 100,1,2\r";
}

TEST(RunFuzzerReplay, EveryCommandLineWithFaultsInMemoryAndOnDisk) {
  const std::string small = "10 PRINT@0,\"A\"\r\n20 POKE 61000,1:X=PEEK(61000)\r\n30 CALL 100\r\n";
  const std::string large = largeListing();
  // Each mask is a set of fault bits (the table present, capacities, failing closes, old files,
  // refused and missing opens, a table that is a device, a folder, gone at the lookup, a
  // terminal), with a capacity for those that take one.
  const std::vector<std::pair<std::uint16_t, std::uint16_t>> faults = {
      {0x0000, 0},    {0x0001, 0},    {0x0021, 0},     {0x0061, 0},    {0x0003, 40},
      {0x0005, 4000}, {0x0019, 0},    {0x0081, 0},     {0x0101, 0},    {0x0201, 0},
      {0x0421, 0},    {0x0821, 0},    {0x1001, 0},     {0x2001, 0},    {0x4001, 0},
      {0x4301, 0},    {0x8001, 0},    {0x0023, 20000},
  };
  for (int line = 0; line < kCommandLines; ++line) {
    for (const bool onDisk : {false, true}) {
      for (const auto& [mask, capacity] : faults) {
        SCOPED_TRACE(::testing::Message() << "line " << line << (onDisk ? " on disk" : "")
                                          << ", faults " << std::hex << mask);
        for (const std::string* listing : {&small, &large}) {
          if (listing == &large && (mask & 0x7f00) != 0) continue;  // the start-up's faults
          const std::string bytes = input(line, onDisk, mask, capacity, *listing);
          EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                           bytes.size()),
                    0);
        }
      }
    }
  }
  // On disk, one failing system call of each kind with each error, at each of the first calls:
  // an interrupted one is made again, and no other leaves a replaced file or a temporary.
  for (const int line : {4, 16, 20}) {
    for (const std::uint16_t mask : {0x0001, 0x0021}) {
      for (unsigned kind = 0; kind < 16; ++kind) {
        for (unsigned skipped = 0; skipped < 6; ++skipped) {
          SCOPED_TRACE(::testing::Message() << "line " << line << ", faults " << std::hex << mask
                                            << ", injection " << kind << " after " << skipped);
          const auto injection = static_cast<std::uint16_t>(0x80 | kind | skipped << 8);
          const std::string bytes = input(line, true, mask, injection, small);
          EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                           bytes.size()),
                    0);
        }
      }
    }
  }
  // A listing without a line end is one endless line.
  const std::string endless = input(4, false, 0x0001, 0, "10 REM AN ENDLESS LINE ");
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(endless.data()), endless.size());
}

}  // namespace
