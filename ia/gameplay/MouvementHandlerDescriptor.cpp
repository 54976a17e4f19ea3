#include "ia/gameplay/MouvementHandlerDescriptor.h"

#include "ia/data/FieldRegistration.h"
#include "reflection/rtti/ClassImplementation.h"

namespace Qelvane::IA {

QEL_IMPLEMENT_CLASS(TMouvementHandlerDescriptor, 0,
                    &TMouvementHandlerDescriptor::RegisterProperties)

void TMouvementHandlerDescriptor::RegisterProperties(RTTI::TMetaClass *metaClass) {
  RegisterFieldProperty(metaClass, "Maxspeed", &TMouvementHandlerDescriptor::Maxspeed);
}

} // namespace Qelvane::IA
