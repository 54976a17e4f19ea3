#pragma once
// Assertion reports. Checks are a compile-time option that is off: QEL_ASSERT compiles to nothing
// unless QEL_ENABLE_ASSERTIONS is defined. With the option on, a failed check writes the call
// stack and the failure to the debug output, breaks into an attached debugger, and otherwise asks
// the user in a box of the ignore set. Reports can be switched off, skipped a number of times, or
// ignored per assertion.
#include <atomic>
#include <cstdint>

namespace Qelvane {

// When set, every report returns at once.
extern std::atomic<bool> AssertionsDisabled;
// While above 0, each report decrements it and returns.
extern std::atomic<int32_t> AssertionSkipCount;
// When set, the minimalist report returns at once.
extern std::atomic<bool> MinimalistAssertionsSuppressed;

// Reports a failed assertion at file(line) for the expression; a null message reads
// "(no message)". The answer "Ignore always" ignores this assertion from then on.
void ReportAssertionFailure(const char *file, int line, const char *expression,
                            const char *message);
// Reports a failed assertion where little may be allocated: breaks into an attached debugger,
// then writes the call stack and "MINIMALIST ASSERTION FAILED".
void ReportMinimalistAssertionFailure();
// Whether (file, expression, line) is ignored.
bool IsAssertionIgnored(const char *file, const char *expression, int line);

} // namespace Qelvane

#if defined(QEL_ENABLE_ASSERTIONS)
#define QEL_ASSERT(expression, message)                                                            \
  do {                                                                                             \
    if (!(expression)) {                                                                           \
      ::Qelvane::ReportAssertionFailure(__FILE__, __LINE__, #expression, message);                 \
    }                                                                                              \
  } while (false)
#else
#define QEL_ASSERT(expression, message)                                                            \
  do {                                                                                             \
  } while (false)
#endif
