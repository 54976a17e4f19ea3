// Items carry work across the hand-over between the main thread (the 3D side) and the simulation
// thread (the IA side). An item is created and posted by one side, executed by that side at its
// next hand-over, given AfterExecute by the other side at that side's next hand-over, and deleted
// by the other side once its creator has finished it. TSynchronisationItem3D goes from the
// simulation to presentation, TSynchronisationItemIA from the main thread to the simulation.
//
// Ownership: once a list has accepted an item, the queue deletes it; the creator finishes every
// item it made before the queue is deleted, also after the lists were closed (a closed list takes
// the items it accepted before and deletes them with the queue). A new item created while its
// list is closed is refused: it is left unposted and its creator deletes it
// (NewSynchronisationItem does that). An item whose AfterExecute is its last use calls
// DeleteAfterExecute there, and the receiving list deletes it right after, exactly once.
#pragma once

#include "core/runtime/ClassWithVirtualDestructor.h"

#include <cstdint>
#include <utility>

namespace Qelvane {

class TSynchronisationQueue;
class TSynchronisationItemList;

class TSynchronisationItem : public RTTI::TClassWithVirtualDestructor {
public:
  TSynchronisationItem() = default;
  TSynchronisationItem(const TSynchronisationItem &) = delete;
  TSynchronisationItem &operator=(const TSynchronisationItem &) = delete;
  ~TSynchronisationItem() override = default;

  // Clears the posted flag; the list calls it after each execution.
  virtual void ClearPosted() { Posted = false; }
  // Puts the item into the list it belongs to unless it is posted already (or force is set);
  // false when a closed list refused a new item (the creator then owns and deletes it).
  virtual bool PostToList(bool force) = 0;
  // On the creating side when the item is finished.
  virtual void OnFinish() {}
  // On the receiving side, at its hand-over after the creating side executed the item.
  virtual void AfterExecute() {}
  // On the creating side at its hand-over, once per posting, never once finished.
  virtual void Execute() {}

  // PostToList(false) unless finished; false only when a closed list refused a new item.
  bool Post();
  // True once Finish ran.
  bool IsFinished() const { return Finished; }
  // True while the item waits in a list's posted set; false after construction when refused.
  bool IsPosted() const { return Posted; }
  // Marks the item finished (once), calls OnFinish, and posts it once more (forced) so that its
  // creator meets it without executing it and the receiving side deletes it.
  void Finish();

protected:
  // For an item that has no use after its AfterExecute: the receiving list deletes it right after
  // the call. Call it only from AfterExecute.
  void DeleteAfterExecute() { ReleasedToReceiver = true; }

  // PostToList of the two concrete bases: the list's Post with this item.
  bool PostToListOf(TSynchronisationItemList &list, bool force);

private:
  friend class TSynchronisationItemList;

  bool Finished = false;
  bool Posted = false;
  // Set when a list first took the item: from then on the queue deletes it.
  bool Accepted = false;
  // Set by DeleteAfterExecute: the receiving list deletes the item after AfterExecute.
  bool ReleasedToReceiver = false;
};

// New item of type T posted at once: null when its list was closed (the refused item is deleted).
template <class T, class... Args> T *NewSynchronisationItem(Args &&...args) {
  T *item = new T(std::forward<Args>(args)...);
  if (!item->IsPosted()) {
    delete item;
    return nullptr;
  }
  return item;
}

} // namespace Qelvane
