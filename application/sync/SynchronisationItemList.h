// One direction of the hand-over: the items one side created and posted, the batch it executes
// at its hand-over, and what that execution left for the other side (items to after-execute and
// finished items to delete). Its event is signalled when the other side finished its hand-over.
// Posting takes no lock: only the creating side touches the posted set; the executed sets are
// handed between the sides by the queue's mutex and the strict alternation of hand-overs.
#pragma once

#include "application/sync/SynchronisationClock.h"
#include "core/runtime/Event.h"
#include "core/runtime/Vector.h"

#include <atomic>

namespace Qelvane {

class TSynchronisationItem;

class TSynchronisationItemList {
public:
  // The label describes the list for the reader; the auto-reset event starts in the given state.
  TSynchronisationItemList(const char *label, bool initiallySignalled);
  // Deletes, once each, every item the list still holds.
  ~TSynchronisationItemList();
  TSynchronisationItemList(const TSynchronisationItemList &) = delete;
  TSynchronisationItemList &operator=(const TSynchronisationItemList &) = delete;

  // Appends the item (after removing its earlier entries when forced). A closed list refuses an
  // item it never took before and returns false: the caller keeps it. Null is ignored.
  bool Post(TSynchronisationItem *item, bool force);
  // The creating side's hand-over: executes the posted items (and those they post meanwhile)
  // once per posting, and collects the distinct live and finished ones for the other side.
  void Execute();
  // The receiving side's hand-over: AfterExecute of the live items, then deletes the finished
  // ones (and those released to the receiver). A closed list deletes every item it holds.
  void Finish();
  // Deletes, once each, every item the list holds and empties every set.
  void DeleteHeldItems();

  // From now on the list refuses new items and owns whatever reaches it.
  void Close() { Closed.store(true, std::memory_order_release); }
  bool IsClosed() const { return Closed.load(std::memory_order_acquire); }

  const char *GetLabel() const { return Label; }
  TEvent &GetEvent() { return Event; }
  // The presentation clock; written only inside hand-overs (see TSynchronisationQueue).
  TSynchronisationClock &GetClock() { return Clock; }
  // How many entries the posted set has (an item posted without force appears once).
  std::uint32_t GetPostedCount() const { return Posted.size(); }

private:
  // Deletes the items of the range that handed themselves to the receiver (finished ones go with
  // the finished set).
  static void DeleteReleasedItems(TSynchronisationItem **first, TSynchronisationItem **last);

  const char *Label;
  TEvent Event;
  TSynchronisationClock Clock;
  evector<TSynchronisationItem *> Posted;
  evector<TSynchronisationItem *> Executing;
  evector<TSynchronisationItem *> FinishedItems;
  evector<TSynchronisationItem *> LiveItems;
  std::atomic<bool> Closed{false};
};

} // namespace Qelvane
