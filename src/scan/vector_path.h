#pragma once

// The one door for vector code. Every vector instruction of the program is compiled only under
// RIVLET_VECTOR_PATH (x86-64 builds that do not set RIVLET_NO_VECTOR) and runs only where
// `pathAvailable(ScanPath::kVector)` says the machine has it; each such path has a plain twin
// that every other machine takes and that the tests compare it with.
#if defined(__x86_64__) && !defined(RIVLET_NO_VECTOR)
#define RIVLET_VECTOR_PATH 1
#endif

namespace rivlet::scan {

/// How a search passes over a text; both find the same. The vector path exists only where the
/// machine and the build have it (SSSE3, which takes in the SSE2 of every x86-64 machine); the
/// plain one everywhere.
enum class ScanPath { kPlain, kVector };

namespace detail {
/// Asks the processor; false without the vector path in the build.
bool machineRunsVector();
inline const bool kMachineRunsVector = machineRunsVector();
}  // namespace detail

/// True for the plain path; for the vector path, where the build has it and the machine runs it.
inline bool pathAvailable(ScanPath path) {
  return path == ScanPath::kPlain || detail::kMachineRunsVector;
}

/// The vector path where it is available, else the plain one; asked once, when the program
/// starts, so that a search of every line does not ask again.
inline const ScanPath kBestPath =
    pathAvailable(ScanPath::kVector) ? ScanPath::kVector : ScanPath::kPlain;
inline ScanPath bestPath() { return kBestPath; }

}  // namespace rivlet::scan
