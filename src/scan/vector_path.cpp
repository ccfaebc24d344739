/*
 * Tests for SSSE3 at run time, so one x86-64 build also serves processors lacking it.
 */
#include "scan/vector_path.h"

namespace rivlet::scan::detail {

bool machineRunsVector() {
#if defined(RIVLET_VECTOR_PATH)
  return __builtin_cpu_supports("ssse3");
#else
  return false;
#endif
}

}  // namespace rivlet::scan::detail
