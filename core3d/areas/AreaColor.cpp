#include "core3d/areas/AreaColor.h"

#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"

namespace Qelvane {

QEL_IMPLEMENT_CLASS(TAreaColor, 0, &TAreaColor::RegisterProperties)

void TAreaColor::RegisterProperties(RTTI::TMetaClass *metaClass) {
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<ColorBGRA>::Create("Color", &TAreaColor::Color)));
}

TAreaColor::~TAreaColor() = default;

} // namespace Qelvane
