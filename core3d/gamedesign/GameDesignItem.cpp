#include "core3d/gamedesign/GameDesignItem.h"

#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/FieldPropertyRegistration.h"

namespace Qelvane {

QEL_IMPLEMENT_CLASS(TGameDesignItem, 0, &TGameDesignItem::RegisterProperties)

void TGameDesignItem::RegisterProperties(RTTI::TMetaClass *metaClass) {
  RTTI::RegisterFieldProperty(metaClass, "Position", &TGameDesignItem::Position);
  RTTI::RegisterFieldProperty(metaClass, "Rotation", &TGameDesignItem::Rotation);
  RTTI::RegisterFieldProperty(metaClass, "AddOn", &TGameDesignItem::AddOn);
  RTTI::RegisterFieldProperty(metaClass, "SubItems", &TGameDesignItem::SubItems);
}

TGameDesignItem::~TGameDesignItem() = default;

QEL_IMPLEMENT_CLASS(TGameDesignItemList, 0, &TGameDesignItemList::RegisterProperties)

void TGameDesignItemList::RegisterProperties(RTTI::TMetaClass *metaClass) {
  RTTI::RegisterFieldProperty(metaClass, "GameDesignItemList", &TGameDesignItemList::Items);
}

TGameDesignItemList::~TGameDesignItemList() = default;

} // namespace Qelvane
