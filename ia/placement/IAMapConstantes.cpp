#include "ia/placement/IAMapConstantes.h"

#include "ia/data/FieldRegistration.h"
#include "ia/teams/HexagonMapConfig.h"
#include "reflection/rtti/ClassImplementation.h"

namespace Qelvane::IA {

QEL_IMPLEMENT_CLASS(TIAMapConstantes, 0, &TIAMapConstantes::RegisterProperties)

void TIAMapConstantes::RegisterProperties(RTTI::TMetaClass *metaClass) {
  using Self = TIAMapConstantes;
  RegisterFieldProperty(metaClass, "WaterHeight", &Self::WaterHeight);
  RegisterFieldProperty(metaClass, "MapInfoVisionCache", &Self::MapInfoVisionCache);
  RegisterFieldProperty(metaClass, "HexagonAltitudeCache", &Self::HexagonAltitudeCache);
}

TIAMapConstantes::~TIAMapConstantes() {
  HexagonAltitudeCache = nullptr;
  MapInfoVisionCache = nullptr;
}

void TIAMapConstantes::QelLoaded(RTTI::TQelLoadedContext *context) {
  TParentClass::QelLoaded(context);
  if (THexagonMapConfig *config = THexagonMapConfig::GetInstance()) {
    config->CallQelLoaded(context);
  }
  if (MapInfoVisionCache) {
    MapInfoVisionCache->LoadVisionCache();
  }
}

} // namespace Qelvane::IA
