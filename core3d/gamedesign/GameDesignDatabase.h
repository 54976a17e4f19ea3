// Where the simulation and the scripts find the game-design items of the current map: the
// scenario load gives it the map's item list, the deployment phase and the zone managers read the
// items when a battle starts, and the scripts may clear it.
#pragma once

#include "core/memory/RefPtr.h"
#include "core/runtime/Vector.h"
#include "core3d/gamedesign/GameDesignItem.h"
#include "reflection/rtti/BaseClass.h"

namespace Qelvane {

class TGameDesignDatabase : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TGameDesignDatabase, RTTI::TBaseClass)
  ~TGameDesignDatabase() override;

  // Keeps a counted reference to the list and releases the previous one (the same list: no
  // change).
  void SetItemList(TGameDesignItemList *list);
  // Releases the list; the database is empty afterwards.
  void Clear();
  // The current list, or null.
  TGameDesignItemList *GetItemList() const { return ItemList.Get(); }
  // The current list's items in list order; empty without a list.
  const evector<refptr<TGameDesignItem>> &GetItems() const;

private:
  refptr<TGameDesignItemList> ItemList;
};

} // namespace Qelvane
