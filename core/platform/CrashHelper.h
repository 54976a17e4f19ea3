// The crash report's helper process. A process that faulted may hold the allocator's locks or have
// a damaged heap, so its report neither allocates nor locks; what needs both (reading the
// debugging information of its modules, demangling names, showing the "Crash!" box) is done by a
// helper forked while the process is still sound, when the crash handler is installed. The helper
// waits for the requests a fault sends and ends with the process that started it. Requests go out
// with system calls only: each carries the descriptor its answer is written to, so processes forked
// from the program may ask the same helper.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Qelvane::Platform {

// One frame's symbol as the helper found it; texts in the caller's room, empty when unknown.
struct CrashFrameSymbol {
  const char *name = ""; // the function, demangled
  const char *file = ""; // the source file, its path made plain and relative to the source tree
  int line = 0;          // 0 when unknown
};

// Starts the helper once (later calls answer as the first); false when it cannot be started. The
// helper presents boxes through the presenter installed at this call. Not signal-safe.
bool StartCrashHelper();
// The helper's process id; 0 when none was started.
std::uint32_t GetCrashHelperProcessId();

// Signal-safe. Has the helper look up the return addresses of this process (each looked up one
// byte before, inside its call), waiting at most the milliseconds; the texts go into room (cut
// when it is full). False, with every symbol left empty, when the helper does not answer.
bool LookUpCrashSymbols(void *const *returnAddresses, std::uint32_t count,
                        CrashFrameSymbol *symbols, char *room, std::size_t roomSize,
                        int timeoutMilliseconds);

// What PresentBoxInCrashHelper answers besides a presenter's answer code.
constexpr int kCrashBoxNotShown = 0;  // the helper has no presenter: nobody saw the box
constexpr int kCrashBoxNoHelper = -1; // no helper (or it ended before answering)

// Signal-safe. Has the helper present the box (UTF-16 texts, the engine's button code) and waits
// for the answer, as long as the user takes.
int PresentBoxInCrashHelper(const char16_t *caption, std::size_t captionUnits, const char16_t *text,
                            std::size_t textUnits, std::uint32_t buttons);

} // namespace Qelvane::Platform
