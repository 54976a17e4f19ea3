// What the tests of the map data classes (hexagon grid, map caches, map constants) share.
#pragma once

#include "core/memory/RefPtr.h"
#include "reflection/rtti/MetaClass.h"

namespace Qelvane::IA::MapDataTest {

// A new reflected object of the class, as the data loader makes it, not yet loaded.
template <class T> refptr<T> NewMapData() {
  return refptr<T>(static_cast<T *>(T::StaticMetaClass()->CreateInstance()));
}

} // namespace Qelvane::IA::MapDataTest
