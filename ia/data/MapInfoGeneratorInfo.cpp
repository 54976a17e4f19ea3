#include "ia/data/MapInfoGeneratorInfo.h"

#include "ia/data/FieldRegistration.h"
#include "reflection/rtti/ClassImplementation.h"

namespace Qelvane::IA {

QEL_IMPLEMENT_CLASS(TMapInfoGeneratorInfo, 0, &TMapInfoGeneratorInfo::RegisterProperties)

void TMapInfoGeneratorInfo::RegisterProperties(RTTI::TMetaClass *metaClass) {
  using Self = TMapInfoGeneratorInfo;
  RegisterFieldProperty(metaClass, "ConduiteADroite", &Self::ConduiteADroite);
  RegisterFieldProperty(metaClass, "DatapackMapInfoPath", &Self::DatapackMapInfoPath);
  RegisterFieldProperty(metaClass, "InputPathList", &Self::InputPathList);
  RegisterFieldProperty(metaClass, "Dimensions", &Self::Dimensions);
}

} // namespace Qelvane::IA
