#include "evaluable/EvaluableMemory.h"

namespace Qelvane::Evaluable {

std::atomic<std::int64_t> &EvaluableMemoryByteCount() {
  // Constant-initialised: pools may count blocks during static initialisation.
  static constinit std::atomic<std::int64_t> count{0};
  return count;
}

} // namespace Qelvane::Evaluable
