// The per-thread bookkeeping of kills in progress. While a killable is being killed, the holders
// still due a notification wait in a queue of that kill; a holder destroyed meanwhile (by another
// holder's callback) withdraws from every queue of its thread, so that it is never called after
// its death. Each kill has its own queue: a kill started from inside a notification of another
// kill does not disturb the outer one.
#pragma once

#include "core/runtime/ThreadLocalStorageManager.h"
#include "core/runtime/Vector.h"

#include <cstdint>

namespace Qelvane {

class IKillableContainer;

class TKillableContainerList final : public TThreadLocalObject {
public:
  // The holders one kill still has to call, in order.
  class TQueue {
  public:
    // Starts with the given holders and joins the calling thread's list of kills in progress.
    TQueue(IKillableContainer *const *first, std::uint32_t count);
    // Leaves the thread's list.
    ~TQueue();
    TQueue(const TQueue &) = delete;
    TQueue &operator=(const TQueue &) = delete;

    // The next holder still alive, taken off the queue; null when none is left.
    IKillableContainer *Pop();

  private:
    friend class TKillableContainerList;
    evector<IKillableContainer *> Entries;
    std::uint32_t Next = 0;
    TKillableContainerList *Owner;
  };

  // The calling thread's list, created on first use (slot "KillableContainerList").
  static TKillableContainerList &GetForCurrentThread();
  // The calling thread's list, or null when it has none.
  static TKillableContainerList *FindForCurrentThread();

  // Withdraws a holder from every queue of this thread.
  void Remove(IKillableContainer *container);
  // Kills in progress on this thread.
  std::uint32_t GetActiveQueueCount() const { return Queues.size(); }

private:
  evector<TQueue *> Queues;
};

} // namespace Qelvane
