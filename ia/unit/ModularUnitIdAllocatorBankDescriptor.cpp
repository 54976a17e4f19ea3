#include "ia/unit/ModularUnitIdAllocatorBankDescriptor.h"

#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"

namespace Qelvane::IA {

QEL_IMPLEMENT_CLASS(TModularUnitIdAllocatorBankDescriptor, 0,
                    &TModularUnitIdAllocatorBankDescriptor::RegisterProperties)

void TModularUnitIdAllocatorBankDescriptor::RegisterProperties(RTTI::TMetaClass *metaClass) {
  using Self = TModularUnitIdAllocatorBankDescriptor;
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<std::int32_t>::Create("GrowSize", &Self::GrowSize)));
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<std::int32_t>::Create("AllocatorCount",
                                                                     &Self::AllocatorCount)));
}

} // namespace Qelvane::IA
