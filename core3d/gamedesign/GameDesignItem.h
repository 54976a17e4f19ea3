// The game-design items of a map: each places one add-on (what the item is) at a position with a
// rotation, and may hold child items. A map's scenario file carries one item list, which the
// game-design database hands to the simulation and the scripts.
#pragma once

#include "core/math/QelVector.h"
#include "core/memory/RefPtr.h"
#include "core/runtime/Vector.h"
#include "core3d/gamedesign/GameDesignAddOn.h"
#include "reflection/rtti/BaseClass.h"

namespace Qelvane {

class TGameDesignItem : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TGameDesignItem, RTTI::TBaseClass)
  // "Position", "Rotation", "AddOn", "SubItems".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);
  ~TGameDesignItem() override;

  // The item's add-on; may be null.
  TGameDesignAddOn_Name *GetAddOn() const { return AddOn.Get(); }

  Vector3 Position{};
  // Around the vertical axis.
  float Rotation = 0.0f;
  refptr<TGameDesignAddOn_Name> AddOn;
  // Owned child items.
  evector<refptr<TGameDesignItem>> SubItems;
};

class TGameDesignItemList : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TGameDesignItemList, RTTI::TBaseClass)
  // "GameDesignItemList".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);
  ~TGameDesignItemList() override;

  // Owned items, in map order.
  evector<refptr<TGameDesignItem>> Items;
};

} // namespace Qelvane
