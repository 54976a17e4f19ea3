#include "reflection/resources/ResourceDescriptor.h"

#include "reflection/resources/ResourceDomain.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"

namespace Qelvane {

QEL_IMPLEMENT_CLASS(TResourceDescriptor, 0, &TResourceDescriptor::RegisterProperties)

void TResourceDescriptor::RegisterProperties(RTTI::TMetaClass *metaClass) {
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<TResourceDomain *>::Create(
          "Domain", &TResourceDescriptor::Domain)));
}

} // namespace Qelvane
