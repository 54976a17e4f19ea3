#include "application/sync/SynchronisationItemList.h"

#include "application/sync/SynchronisationItem.h"
#include "core/runtime/FastHashMap.h"

#include <algorithm>
#include <bit>

namespace Qelvane {

namespace {

// Where an item met by one Execute call was collected: in the live set only, or (once it was seen
// finished) in the finished set.
enum class ESynchronisationListMet : std::uint8_t { Live, Finished };

} // namespace

TSynchronisationItemList::TSynchronisationItemList(const char *label, bool initiallySignalled)
    : Label(label), Event(true, initiallySignalled) {}

TSynchronisationItemList::~TSynchronisationItemList() {
  DeleteHeldItems();
}

bool TSynchronisationItemList::Post(TSynchronisationItem *item, bool force) {
  if (item == nullptr) {
    return true;
  }
  if (IsClosed() && !item->Accepted) {
    return false;
  }
  item->Accepted = true;
  if (force) {
    Posted.Erase(std::remove(Posted.begin(), Posted.end(), item), Posted.end());
  }
  Posted.push_back(item);
  return true;
}

void TSynchronisationItemList::Execute() {
  if (Posted.empty()) {
    return;
  }
  TFastHashMap<TSynchronisationItem *, ESynchronisationListMet> met;
  met.Rehash(std::bit_ceil(Posted.size()));
  auto collect = [&](TSynchronisationItem *item) {
    item->ClearPosted();
    const bool finished = item->IsFinished();
    auto [entry, inserted] = met.FindOrInsert(item);
    if (inserted) {
      entry->second = finished ? ESynchronisationListMet::Finished : ESynchronisationListMet::Live;
      (finished ? FinishedItems : LiveItems).push_back(item);
    } else if (finished && entry->second == ESynchronisationListMet::Live) {
      // Finished after it was met live in this same call: the receiver must still delete it.
      entry->second = ESynchronisationListMet::Finished;
      FinishedItems.push_back(item);
    }
  };
  while (!Posted.empty()) {
    // Items posted while this batch runs land in the fresh posted set and run in this call too.
    Posted.Swap(Executing);
    for (std::uint32_t index = 0; index < Executing.size(); ++index) {
      TSynchronisationItem *item = Executing[index];
      try {
        if (!item->IsFinished()) {
          item->Execute();
        }
      } catch (...) {
        // The failed item counts as executed; the rest of the batch runs at the next hand-over,
        // ahead of what was posted meanwhile.
        collect(item);
        Posted.Insert(Posted.begin(), Executing.begin() + index + 1, Executing.end());
        Executing.ClearKeepingStorage();
        throw;
      }
      collect(item);
    }
    Executing.ClearKeepingStorage();
  }
}

void TSynchronisationItemList::Finish() {
  if (LiveItems.empty() && FinishedItems.empty()) {
    return;
  }
  for (std::uint32_t index = 0; index < LiveItems.size(); ++index) {
    try {
      LiveItems[index]->AfterExecute();
    } catch (...) {
      // The items up to the failed one are done; the others get their call at the next hand-over.
      DeleteReleasedItems(LiveItems.begin(), LiveItems.begin() + index + 1);
      LiveItems.Erase(LiveItems.begin(), LiveItems.begin() + index + 1);
      throw;
    }
  }
  if (IsClosed()) {
    DeleteHeldItems();
    return;
  }
  // A finished item met live is also in the finished set: it goes with that set, and only after
  // every live item was looked at.
  DeleteReleasedItems(LiveItems.begin(), LiveItems.end());
  for (TSynchronisationItem *item : FinishedItems) {
    delete item;
  }
  FinishedItems.ClearKeepingStorage();
  LiveItems.ClearKeepingStorage();
}

void TSynchronisationItemList::DeleteReleasedItems(TSynchronisationItem **first,
                                                   TSynchronisationItem **last) {
  for (; first != last; ++first) {
    // The creator never touches a released item, so its finished flag is read only then.
    if ((*first)->ReleasedToReceiver && !(*first)->IsFinished()) {
      delete *first;
    }
  }
}

void TSynchronisationItemList::DeleteHeldItems() {
  evector<TSynchronisationItem *> held;
  held.Reserve(Posted.size() + Executing.size() + FinishedItems.size() + LiveItems.size());
  for (evector<TSynchronisationItem *> *set : {&Posted, &Executing, &FinishedItems, &LiveItems}) {
    held.Append(set->begin(), set->end());
    set->ClearKeepingStorage();
  }
  std::sort(held.begin(), held.end());
  TSynchronisationItem *previous = nullptr;
  for (TSynchronisationItem *item : held) {
    if (item != nullptr && item != previous) {
      delete item;
    }
    previous = item;
  }
}

} // namespace Qelvane
