#include "ia/settlement/MaskorrMessageDispatcherDescriptor.h"

#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"

namespace Qelvane::IA {

QEL_IMPLEMENT_CLASS(TMaskorrMessageDispatcherDescriptor, 0,
                    &TMaskorrMessageDispatcherDescriptor::RegisterProperties)

void TMaskorrMessageDispatcherDescriptor::RegisterProperties(RTTI::TMetaClass *metaClass) {
  metaClass->RegisterProperty(
      refptr<RTTI::IAbstractProperty>(RTTI::TPropertyFastAndDumbReadWriteField<TFastToken1>::Create(
          "Name", &TMaskorrMessageDispatcherDescriptor::Name)));
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<std::uint32_t>::Create(
          "GrowSize", &TMaskorrMessageDispatcherDescriptor::GrowSize)));
}

} // namespace Qelvane::IA
