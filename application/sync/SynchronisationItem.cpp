#include "application/sync/SynchronisationItem.h"

#include "application/sync/SynchronisationItemList.h"

namespace Qelvane {

bool TSynchronisationItem::Post() {
  if (Finished) {
    return true;
  }
  return PostToList(false);
}

void TSynchronisationItem::Finish() {
  if (Finished) {
    return;
  }
  Finished = true;
  OnFinish();
  PostToList(true);
}

bool TSynchronisationItem::PostToListOf(TSynchronisationItemList &list, bool force) {
  Posted = true;
  if (!list.Post(this, force)) {
    Posted = false;
    return false;
  }
  return true;
}

} // namespace Qelvane
