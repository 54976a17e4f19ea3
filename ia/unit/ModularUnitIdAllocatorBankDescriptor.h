// The data that sizes the unit identifier bank: how many pages it keeps and by how many slots a
// page grows when it runs out. The game reads one object of this class from
// "$/Gameplay/World/UnitIdAllocatorBankDescriptor" when the simulation starts.
#pragma once

#include "reflection/rtti/BaseClass.h"

#include <cstdint>

namespace Qelvane::IA {

class TModularUnitIdAllocatorBankDescriptor : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TModularUnitIdAllocatorBankDescriptor, RTTI::TBaseClass)
  // "GrowSize", "AllocatorCount".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // Slots a page grows by when it has no free slot.
  std::int32_t GrowSize = 0;
  // Pages of the bank.
  std::int32_t AllocatorCount = 0;
};

} // namespace Qelvane::IA
