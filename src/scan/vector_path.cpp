#include "scan/vector_path.h"

namespace rivlet::scan {

bool pathAvailable(ScanPath path) {
  if (path == ScanPath::kPlain) return true;
#if defined(RIVLET_VECTOR_PATH)
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
#else
  return false;
#endif
}

}  // namespace rivlet::scan
