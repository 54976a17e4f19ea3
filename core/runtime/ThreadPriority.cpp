#include "core/runtime/ThreadPriority.h"

#include "core/platform/Thread.h"

#include <iterator>

namespace Qelvane {

namespace {

// Desktop priorities of levels 0 to 6.
constexpr int kPriorityOfLevel[] = {15, 2, 1, 0, -1, -2, -15};
// Out-of-range levels: below normal.
constexpr int kFallbackLevel = 4;

int ValidLevel(int level) {
  return (level >= 0 && level < static_cast<int>(std::size(kPriorityOfLevel))) ? level
                                                                               : kFallbackLevel;
}

} // namespace

int ThreadPriorityOfLevel(int level) {
  return kPriorityOfLevel[ValidLevel(level)];
}

bool ApplyThreadPriority(uint32_t threadId, int level) {
  return Platform::ApplyThreadPriority(threadId, ValidLevel(level)) ==
         Platform::PriorityResult::Applied;
}

} // namespace Qelvane
