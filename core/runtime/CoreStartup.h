// Start-up and clean-up of the engine's core: the process-wide services of memory, strings,
// names and threads come up in a fixed order before any other engine code runs, and go down in
// the reverse order at the very end. The program's entry point calls QelCoreStartup first and
// QelCoreCleanup last, on the main thread, while no other engine thread exists.
#pragma once

namespace Qelvane {

// Brings the core services up (a second call while started does nothing).
void QelCoreStartup();
// Tears them down in reverse (nothing when not started).
void QelCoreCleanup();
// True between the two.
bool IsCoreStarted();

// Told the name of every start-up and clean-up step right after it ran (diagnostics and tests);
// null stops it. Returns the previous observer.
using TCoreStepObserver = void (*)(const char *step);
TCoreStepObserver SetCoreStepObserver(TCoreStepObserver observer);

} // namespace Qelvane
