// A deferred call: a function (or a member function and its target) stored with copies of its
// arguments, to be made later, on this thread or another. It is the engine's unit of postponed
// and parallel work: call queues, command-buffer evaluators and completion ports all move
// deferred calls from thread to thread through intrusive lock-free stacks, so the links those
// stacks need live inside the call. A call has exactly one owner at a time (a stack, a queue, a
// continuation link or a TDeferredCallHolder); every hand-over clears the giver.
#pragma once

#include "core/memory/RefPtr.h"
#include "core/runtime/Vector.h"

#include <cstdint>
#include <memory>

namespace Qelvane {

class TSoftwareCommandBuffer;
class TSoftwareCommandBufferEvaluator;
class TSoftwareCommandBufferWritePort;

// Counted references to a write port (refptr<TSoftwareCommandBufferWritePort>): the last release
// completes the port's work.
void AddStrongReference(TSoftwareCommandBufferWritePort *port);
void ReleaseStrongReference(TSoftwareCommandBufferWritePort *port);
// Counted references to a software command buffer: the last release deletes it with the calls
// still in it.
void AddStrongReference(TSoftwareCommandBuffer *buffer);
void ReleaseStrongReference(TSoftwareCommandBuffer *buffer);

// The order in which a single thread would have issued a call: its parent's stamp followed by the
// parent's push counter. Most calls are nested one or two deep, so two numbers live in place.
using TSequenceStamp = TVectorWithInSituStorage<std::uint32_t, 2>;

class TAbstractDeferredCall {
public:
  // What diagnostics print where a call's name would go: calls keep no name.
  static constexpr const char *DebugNameText = "NoDebugNameInNoFrameProfiler";

  // The debug name is accepted and not kept.
  explicit TAbstractDeferredCall(const char *debugName = nullptr);
  // Deletes the continuation chain still attached and releases the write-port reference.
  virtual ~TAbstractDeferredCall();
  TAbstractDeferredCall(const TAbstractDeferredCall &) = delete;
  TAbstractDeferredCall &operator=(const TAbstractDeferredCall &) = delete;

  // Makes the stored call; the evaluator running it is passed (null outside any evaluator).
  virtual void EvalNow(TSoftwareCommandBufferEvaluator *evaluator) = 0;

  // Link while the call sits in a TDeferredCallStack.
  TAbstractDeferredCall *NextInStack = nullptr;
  // The write port whose work this call belongs to, or null.
  refptr<TSoftwareCommandBufferWritePort> WritePort;
  // Owned continuation, run right after this call on the same thread.
  TAbstractDeferredCall *OnAfterEval = nullptr;
  // Link while the call sits in one of an evaluator's level stacks.
  TAbstractDeferredCall *NextValueForFifo = nullptr;
  // Empty until the call is stamped.
  TSequenceStamp SequenceStamp;
  // After running, the call is parked and deleted later on the main thread.
  bool KillInMainThread = false;
};

// The owning holder of a deferred call; deleting through it returns the call to its pool.
using TDeferredCallHolder = std::unique_ptr<TAbstractDeferredCall>;

// Attaches `next` (owned) at the end of the call's continuation chain, so that a continuation
// already there still runs first.
void AppendContinuation(TAbstractDeferredCall *call, TAbstractDeferredCall *next);

} // namespace Qelvane
