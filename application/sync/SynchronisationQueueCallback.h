// An object told of every hand-over between the main thread and the simulation thread, before
// any item of that hand-over runs (the selection handler and the visibility helper use it to
// swap their double-buffered state). Registered with TSynchronisationQueue::RegisterCallback for
// the queue's whole life; not owned by the queue.
#pragma once

namespace Qelvane {

class TSynchronisationQueueCallback {
public:
  virtual ~TSynchronisationQueueCallback() = default;
  // On the main thread, inside its hand-over, with IsSynchronising3D set.
  virtual void OnSynchronisation3D() {}
  // On the simulation thread, inside its hand-over.
  virtual void OnSynchronisationIA() {}
};

} // namespace Qelvane
