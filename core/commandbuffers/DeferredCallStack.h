// The lock-free stack through which deferred calls are handed from thread to thread: the call
// queues, the completion ports' lists and the evaluators' kill lists are all made of it. Push, Pop
// and TakeAll may run on any number of threads at once; a consumer usually takes the whole stack
// and works through it alone.
#pragma once

#include "core/commandbuffers/LockFreeCallStack.h"

namespace Qelvane {

class TDeferredCallStack final : public TLockFreeCallStack<&TAbstractDeferredCall::NextInStack> {};

// Runs every call of the stack on the calling thread, oldest first (EvalNow with no evaluator),
// deleting each right after it ran. Calls pushed while this runs wait for the next drain. When
// calls throw, the others still run and the first exception is rethrown at the end.
void ExecuteAndDestroyAll(TDeferredCallStack &stack);

} // namespace Qelvane
