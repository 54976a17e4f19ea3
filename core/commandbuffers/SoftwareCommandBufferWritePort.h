// The counted handle through which work is pushed into a completion port. Opening a port hands
// out its write port with one reference; every call pushed through it holds another while it runs
// (and hands it to the calls it pushes in turn); when the last reference goes, the port's work is
// complete. In hold mode pushed calls are parked until the opener's reference is released, then
// all dispatched at once. Pass it around as refptr<TSoftwareCommandBufferWritePort>.
#pragma once

#include "core/commandbuffers/DeferredCallStack.h"

#include <atomic>
#include <cstdint>

namespace Qelvane {

class TSoftwareCommandBufferCompletionPort;

class TSoftwareCommandBufferWritePort {
public:
  // Modes given to Open.
  static constexpr std::int32_t ModeDispatch = 0;
  static constexpr std::int32_t ModeHold = 1;
  // The level argument meaning "the port's own priority level".
  static constexpr int PortLevel = -1;

  TSoftwareCommandBufferWritePort() = default;
  TSoftwareCommandBufferWritePort(const TSoftwareCommandBufferWritePort &) = delete;
  TSoftwareCommandBufferWritePort &operator=(const TSoftwareCommandBufferWritePort &) = delete;

  // Stamps the call (ordered port), then parks it (hold mode) or dispatches it at the level
  // (-1: the port's level) under this write port. The call is taken over.
  void PushCall(TDeferredCallHolder call, int level = PortLevel);
  // On the port's owner thread runs the call now; elsewhere queues it for the owner thread (of the
  // outermost parent port), waking it once that many owner calls wait.
  void PushForOwner(TDeferredCallHolder call, std::int32_t wakeThreshold = 1);
  // PushForOwner (call, 1) or PushCall (call, level).
  void Submit(bool toOwner, TDeferredCallHolder call, int level);
  // Queues the call to run on the owner thread at the end of its wait (by stamp for an ordered
  // port).
  void PushAtClose(TDeferredCallHolder call);
  // Parks the call; it is pushed the next time the reference count reaches zero.
  void PushAfterIdle(TDeferredCallHolder call);
  // Pushes a command buffer: all its calls at once (parallel) or as one chain (sequential). An
  // empty buffer is only released.
  void PushCommandBuffer(refptr<TSoftwareCommandBuffer> buffer, int level = PortLevel);
  // Runs the buffer's calls on the owner thread in list order: now when called there, else queued
  // for it (wake threshold: wakeNumerator / (calls + 1), at least 1).
  void PushCommandBufferForOwner(refptr<TSoftwareCommandBuffer> buffer, std::int32_t wakeNumerator);
  // PushCommandBufferForOwner or PushCommandBuffer.
  void SubmitCommandBuffer(bool toOwner, refptr<TSoftwareCommandBuffer> buffer, int level);

  // Takes a reference.
  void AddReference() { RefCount.fetch_add(1, std::memory_order_acq_rel); }
  // Drops a reference; the last one dispatches held and after-idle calls or completes the port.
  void Release();

  // The port, null once its work has completed.
  TSoftwareCommandBufferCompletionPort *GetCompletionPort() const {
    return Port.load(std::memory_order_acquire);
  }
  std::int32_t GetReferenceCount() const { return RefCount.load(std::memory_order_acquire); }
  std::int32_t GetMode() const { return Mode.load(std::memory_order_acquire); }

private:
  friend class TSoftwareCommandBufferCompletionPort;

  // Makes the write port ready for a new opening of its port.
  void Reset(TSoftwareCommandBufferCompletionPort *port, std::int32_t mode);
  void OnLastRelease();
  // Moves every call of the list through PushCall under a temporary reference; true when dropping
  // that reference brought the count back to zero.
  bool DispatchParked(TDeferredCallStack &list);

  std::atomic<std::int32_t> RefCount{0};
  std::atomic<TSoftwareCommandBufferCompletionPort *> Port{nullptr};
  std::atomic<std::int32_t> Mode{ModeDispatch};
  TDeferredCallStack HoldList;
  TDeferredCallStack AfterList;
};

} // namespace Qelvane
