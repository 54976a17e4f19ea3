// Calls to run as soon as possible on the simulation thread or on the main thread: any thread posts
// a deferred call onto one of the two stacks, without a lock, and the owning thread runs everything
// posted before its next drain point (the simulation manager once per pass of its loop, the main
// thread once per frame) with ExecuteAndDestroyAll, oldest first. Callers skip the drain while the
// queue does not exist.
#pragma once

#include "core/commandbuffers/DeferredCallStack.h"
#include "core/memory/Singleton.h"

namespace Qelvane {

class TASAPCallQueue final : public Meta::TSingleton<TASAPCallQueue, 0> {
public:
  // Both stacks empty; published as the instance.
  TASAPCallQueue();
  // Calls still posted are deleted without running.
  ~TASAPCallQueue() override;

  // Calls to run on the simulation thread.
  TDeferredCallStack QueueForIA;
  // Calls to run on the main (render) thread.
  TDeferredCallStack QueueFor3D;
};

} // namespace Qelvane
