#include "core3d/gamedesign/GameDesignItem.h"

#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"

namespace Qelvane {

namespace GameDesignItemDetail {

template <class T, class C>
void RegisterField(RTTI::TMetaClass *metaClass, const char *name, T C::*member) {
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<T>::Create(name, member)));
}

} // namespace GameDesignItemDetail

QEL_IMPLEMENT_CLASS(TGameDesignItem, 0, &TGameDesignItem::RegisterProperties)

void TGameDesignItem::RegisterProperties(RTTI::TMetaClass *metaClass) {
  GameDesignItemDetail::RegisterField(metaClass, "Position", &TGameDesignItem::Position);
  GameDesignItemDetail::RegisterField(metaClass, "Rotation", &TGameDesignItem::Rotation);
  GameDesignItemDetail::RegisterField(metaClass, "AddOn", &TGameDesignItem::AddOn);
  GameDesignItemDetail::RegisterField(metaClass, "SubItems", &TGameDesignItem::SubItems);
}

TGameDesignItem::~TGameDesignItem() = default;

QEL_IMPLEMENT_CLASS(TGameDesignItemList, 0, &TGameDesignItemList::RegisterProperties)

void TGameDesignItemList::RegisterProperties(RTTI::TMetaClass *metaClass) {
  GameDesignItemDetail::RegisterField(metaClass, "GameDesignItemList",
                                      &TGameDesignItemList::Items);
}

TGameDesignItemList::~TGameDesignItemList() = default;

} // namespace Qelvane
