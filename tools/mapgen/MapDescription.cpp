#include "tools/mapgen/MapDescription.h"

#include "core3d/gamedesign/GameDesignItem.h"
#include "core3d/world/WorldFloor.h"
#include "ia/data/MapInfoGeneratorInfo.h"
#include "ia/phases/KordaneTerrain.h"
#include "ia/placement/IAMapConstantes.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/FieldPropertyRegistration.h"

namespace Qelvane::MapGen {

using RTTI::RegisterFieldProperty;

QEL_IMPLEMENT_CLASS(TMapGenZone, 0, &TMapGenZone::RegisterProperties)
QEL_IMPLEMENT_CLASS(TMapGenArea, 0, &TMapGenArea::RegisterProperties)
QEL_IMPLEMENT_CLASS(TMapGenAreaManager, 0, &TMapGenAreaManager::RegisterProperties)
QEL_IMPLEMENT_CLASS(TMapGenLayer, 0, &TMapGenLayer::RegisterProperties)
QEL_IMPLEMENT_CLASS(TMapGenRoad, 0, &TMapGenRoad::RegisterProperties)
QEL_IMPLEMENT_CLASS(TMapDescription, 0, &TMapDescription::RegisterProperties)

void TMapGenZone::RegisterProperties(RTTI::TMetaClass *metaClass) {
  RegisterFieldProperty(metaClass, "Code", &TMapGenZone::Code);
  RegisterFieldProperty(metaClass, "Corners", &TMapGenZone::Corners);
}

void TMapGenArea::RegisterProperties(RTTI::TMetaClass *metaClass) {
  RegisterFieldProperty(metaClass, "Id", &TMapGenArea::Id);
  RegisterFieldProperty(metaClass, "Name", &TMapGenArea::Name);
  RegisterFieldProperty(metaClass, "Corners", &TMapGenArea::Corners);
  RegisterFieldProperty(metaClass, "Height", &TMapGenArea::Height);
  RegisterFieldProperty(metaClass, "BorderWidth", &TMapGenArea::BorderWidth);
}

void TMapGenAreaManager::RegisterProperties(RTTI::TMetaClass *metaClass) {
  RegisterFieldProperty(metaClass, "Areas", &TMapGenAreaManager::Areas);
}

void TMapGenLayer::RegisterProperties(RTTI::TMetaClass *metaClass) {
  RegisterFieldProperty(metaClass, "Index", &TMapGenLayer::Index);
  RegisterFieldProperty(metaClass, "Circles", &TMapGenLayer::Circles);
}

void TMapGenRoad::RegisterProperties(RTTI::TMetaClass *metaClass) {
  RegisterFieldProperty(metaClass, "Points", &TMapGenRoad::Points);
  RegisterFieldProperty(metaClass, "Buildable", &TMapGenRoad::Buildable);
}

void TMapDescription::RegisterProperties(RTTI::TMetaClass *metaClass) {
  RegisterFieldProperty(metaClass, "Floor", &TMapDescription::Floor);
  RegisterFieldProperty(metaClass, "ZoneMeshFile", &TMapDescription::ZoneMeshFile);
  RegisterFieldProperty(metaClass, "Zones", &TMapDescription::Zones);
  RegisterFieldProperty(metaClass, "Terrains", &TMapDescription::Terrains);
  RegisterFieldProperty(metaClass, "MapConstantes", &TMapDescription::MapConstantes);
  RegisterFieldProperty(metaClass, "ScenarioFile", &TMapDescription::ScenarioFile);
  RegisterFieldProperty(metaClass, "AreaManagers", &TMapDescription::AreaManagers);
  RegisterFieldProperty(metaClass, "GameDesign", &TMapDescription::GameDesign);
  RegisterFieldProperty(metaClass, "MapInfo", &TMapDescription::MapInfo);
  RegisterFieldProperty(metaClass, "Layers", &TMapDescription::Layers);
  RegisterFieldProperty(metaClass, "Roads", &TMapDescription::Roads);
  RegisterFieldProperty(metaClass, "CellGridWidth", &TMapDescription::CellGridWidth);
  RegisterFieldProperty(metaClass, "CellGridHeight", &TMapDescription::CellGridHeight);
}

} // namespace Qelvane::MapGen
