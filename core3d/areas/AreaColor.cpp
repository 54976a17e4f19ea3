#include "core3d/areas/AreaColor.h"

#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/FieldPropertyRegistration.h"

namespace Qelvane {

QEL_IMPLEMENT_CLASS(TAreaColor, 0, &TAreaColor::RegisterProperties)

void TAreaColor::RegisterProperties(RTTI::TMetaClass *metaClass) {
  RTTI::RegisterFieldProperty(metaClass, "Color", &TAreaColor::Color);
}

TAreaColor::~TAreaColor() = default;

} // namespace Qelvane
