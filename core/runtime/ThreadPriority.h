#pragma once
// The engine's seven thread priority levels, 0 (time critical) to 6 (idle), 3 being normal. Each
// level stands for one desktop scheduling priority; any other value counts as below normal, like
// level 4. The platform maps the levels onto its own scheduler.
#include <cstdint>

namespace Qelvane {

// The scheduling priority a level stands for: 15, 2, 1, 0, -1, -2, -15; -1 for any other value.
int ThreadPriorityOfLevel(int level);
// Applies a level to a thread; false when the system refused.
bool ApplyThreadPriority(uint32_t threadId, int level);

} // namespace Qelvane
