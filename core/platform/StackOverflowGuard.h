// Reports stack overflows of engine threads. A thread that overflows its stack faults on the guard
// page below it, and the fault handler needs stack of its own to run: each guarded thread gets an
// alternate signal stack, and a process-wide fault handler writes "Stack overflow in thread <id>"
// to standard error before the process ends with the fault as usual. Other faults pass on to the
// handler that was installed before, or to the default action. A crash handler may take the
// faults over; the alternate stacks then serve its report.
#pragma once

namespace Qelvane::Platform {

// Gives the calling thread its alternate signal stack (once) and installs the process-wide handler
// on first use. False when the system refused; the thread then runs unguarded. Sanitizer builds
// leave faults to the sanitizer and only answer true.
bool GuardCurrentThreadStack();

// Takes the calling thread's alternate signal stack away and frees it (before the thread ends).
void UnguardCurrentThreadStack();

// True when a fault at the address, on the calling thread, hit the guard below its stack (the
// thread must be guarded; an unguarded thread answers false). Safe in a signal handler.
bool IsStackOverflowFault(const void *address);

// Called by a process-wide fault handler that reports overflows itself (the crash handler): the
// guard then never installs its own handler, and threads only get their alternate stacks.
void LeaveFaultHandlingToCaller();

} // namespace Qelvane::Platform
