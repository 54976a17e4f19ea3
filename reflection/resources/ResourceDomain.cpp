#include "reflection/resources/ResourceDomain.h"

#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"

namespace Qelvane {

QEL_IMPLEMENT_CLASS(TResourceDomain, 0, &TResourceDomain::RegisterProperties)

void TResourceDomain::RegisterProperties(RTTI::TMetaClass *metaClass) {
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<TQelString<char>>::Create("Name",
                                                                         &TResourceDomain::Name)));
}

} // namespace Qelvane
