#include "core3d/gamedesign/GameDesignDatabase.h"

#include "reflection/rtti/ClassImplementation.h"

namespace Qelvane {

QEL_IMPLEMENT_CLASS(TGameDesignDatabase, 0, nullptr)

TGameDesignDatabase::~TGameDesignDatabase() = default;

void TGameDesignDatabase::SetItemList(TGameDesignItemList *list) {
  ItemList = list;
}

void TGameDesignDatabase::Clear() {
  ItemList = nullptr;
}

const evector<refptr<TGameDesignItem>> &TGameDesignDatabase::GetItems() const {
  static const evector<refptr<TGameDesignItem>> NoItems;
  return ItemList != nullptr ? ItemList->Items : NoItems;
}

} // namespace Qelvane
