// One name node of the NDF object database: a segment of an object path, the object exported
// under the path that ends here (if any) and the nodes of the longer paths below it. Nodes are
// pooled: a loaded game has tens of thousands of them.
#pragma once

#include "core/memory/PoolAllocation.h"
#include "core/runtime/FastHashMap.h"
#include "reflection/rtti/ReflectionTokens.h"

#include <cstdint>

namespace Qelvane {

namespace RTTI {
class TBaseClass;
} // namespace RTTI

struct TNdfDatabaseNode {
  using TChildren = TFastHashMap<RTTI::TClassNameToken, TNdfDatabaseNode *>;

  TNdfDatabaseNode(RTTI::TClassNameToken name, TNdfDatabaseNode *parent)
      : Name(name), Parent(parent) {}

  // The segment this node adds to its parent's path.
  RTTI::TClassNameToken Name;
  // The object exported under this path; not counted (the object's destructor removes it), null
  // when none.
  RTTI::TBaseClass *Object = nullptr;
  // Null for the root.
  TNdfDatabaseNode *Parent;
  TChildren Children;
  std::uint8_t Flags = 0;

  QEL_DECLARE_POOL_ALLOCATION(TPoolAllocation, TNdfDatabaseNode)
};

} // namespace Qelvane
