// Reports stack overflows of engine threads. A thread that overflows its stack faults on the guard
// page below it, and the fault handler needs stack of its own to run: each guarded thread gets an
// alternate signal stack, and a process-wide fault handler writes "Stack overflow in thread <id>"
// to standard error before the process ends with the fault as usual. Other faults pass on to the
// handler that was installed before, or to the default action.
#pragma once

namespace Qelvane::Platform {

// Gives the calling thread its alternate signal stack (once) and installs the process-wide handler
// on first use. False when the system refused; the thread then runs unguarded. Sanitizer builds
// leave faults to the sanitizer and only answer true.
bool GuardCurrentThreadStack();

// Takes the calling thread's alternate signal stack away and frees it (before the thread ends).
void UnguardCurrentThreadStack();

} // namespace Qelvane::Platform
