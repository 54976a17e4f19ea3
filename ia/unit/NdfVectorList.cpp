#include "ia/unit/NdfVectorList.h"

#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"

namespace Qelvane::IA {

QEL_IMPLEMENT_CLASS(TNdfVectorList, 0, &TNdfVectorList::RegisterProperties)

void TNdfVectorList::RegisterProperties(RTTI::TMetaClass *metaClass) {
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<evector<Vector3>>::Create(
          "VectorList", &TNdfVectorList::VectorList)));
}

} // namespace Qelvane::IA
