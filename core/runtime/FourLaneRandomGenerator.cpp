#include "core/runtime/FourLaneRandomGenerator.h"

#include "core/runtime/Assertion.h"

namespace Qelvane {

void TFourLaneRandomGenerator::Seed(std::uint32_t x) {
  SeedValue = x;
  std::uint32_t t = x;
  for (std::uint32_t &word : Words) {
    t = t * SeedMultiplier + SeedIncrement;
    word = Hash(t);
  }
#if defined(QEL_ENABLE_ASSERTIONS)
  Owned = false;
#endif
}

#if defined(QEL_ENABLE_ASSERTIONS)
void TFourLaneRandomGenerator::CheckDrawingThread() {
  const Platform::ThreadId current = Platform::CurrentThreadId();
  if (!Owned) {
    Owner = current;
    Owned = true;
  }
  QEL_ASSERT(Owner == current, "a time server's random generator is drawn from on one thread");
}
#endif

} // namespace Qelvane
