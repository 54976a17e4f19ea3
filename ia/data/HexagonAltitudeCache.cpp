#include "ia/data/HexagonAltitudeCache.h"

#include "core3d/world/WorldFloor.h"
#include "core3d/world/ZQueryBatchForIA.h"
#include "ia/data/FieldRegistration.h"
#include "ia/teams/HexagonMapConfig.h"
#include "reflection/rtti/ClassImplementation.h"

namespace Qelvane::IA {

QEL_IMPLEMENT_CLASS(THexagonAltitudeCache, 0, &THexagonAltitudeCache::RegisterProperties)

void THexagonAltitudeCache::RegisterProperties(RTTI::TMetaClass *metaClass) {
  RegisterFieldProperty(metaClass, "WorldFloor", &THexagonAltitudeCache::WorldFloor);
}

THexagonAltitudeCache::THexagonAltitudeCache() = default;
THexagonAltitudeCache::~THexagonAltitudeCache() = default;

void THexagonAltitudeCache::QelLoaded(RTTI::TQelLoadedContext *context) {
  TParentClass::QelLoaded(context);
  THexagonMapConfig *config = THexagonMapConfig::GetInstance();
  if (config != nullptr) {
    config->CallQelLoaded(context);
  }
  if (WorldFloor) {
    WorldFloor->CallQelLoaded(context);
  }
  if (config == nullptr || !config->Initialised || !WorldFloor || config->CellCount <= 0) {
    return;
  }
  TZQueryBatchForIA batch;
  const auto count = static_cast<std::uint32_t>(config->CellCount);
  for (std::uint32_t i = 0; i < count; ++i) {
    const Vector2 centre = config->GetCellCentre(static_cast<std::int32_t>(i));
    batch.AddPoint(Vector3{centre.x, centre.y, 0.0f});
  }
  WorldFloor->ProcessZQueryBatch(batch);
  Altitudes.Resize(count, 0.0f);
  for (std::uint32_t i = 0; i < count; ++i) {
    Altitudes[i] = batch.GetPoints()[i].z;
  }
}

} // namespace Qelvane::IA
