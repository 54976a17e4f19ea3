#include "ia/gameplay/BatimentDescriptor.h"

#include "ia/data/FieldRegistration.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/DataErrorReport.h"

namespace Qelvane::IA {

QEL_IMPLEMENT_CLASS(TBatimentDescriptor, 0, &TBatimentDescriptor::RegisterProperties)

const char *const TBatimentEnum::kNames[TBatimentEnum::Count] = {
    "Nothing",          "Depot",          "UsineTruck",          "HeadQuarter",
    "SuperWeapon",      "Administration", "DalleBatimentDepot",  "MunitionSuperWeapon",
    "Caserne",          "Aeroport",       "UsineChar",           "UsineAntiChar",
    "UsinePrototype",   "UsineArtillerie", "Defense",            "FakeCaserne",
    "FakeAeroport",     "FakeUsineChar",  "FakeUsineAntiChar",   "FakeUsinePrototype",
    "FakeUsineArtillerie", "FakeDefense", "FakeHeadquarter",     "Agglomeration",
    "FOB",
};

void TBatimentDescriptor::RegisterProperties(RTTI::TMetaClass *metaClass) {
  using Self = TBatimentDescriptor;
  RegisterFieldProperty(metaClass, "DistanceToRoad", &Self::DistanceToRoad);
  RegisterFieldProperty(metaClass, "BuildPolicy", &Self::BuildPolicy);
  RegisterFieldProperty(metaClass, "Menu", &Self::Menu);
  RegisterFieldProperty(metaClass, "IsDepotForIA", &Self::IsDepotForIA);
  RegisterFieldProperty(metaClass, "TypeBatiment", &Self::TypeBatiment);
  RegisterFieldProperty(metaClass, "CanBeSpawnedInMapMulti", &Self::CanBeSpawnedInMapMulti);
  RegisterFieldProperty(metaClass, "UniteDefense", &Self::UniteDefense);
  RegisterFieldProperty(metaClass, "BatimentPaths", &Self::BatimentPaths);
}

void TBatimentDescriptor::QelLoaded(RTTI::TQelLoadedContext *context) {
  TParentClass::QelLoaded(context);
  SetTypeBatiment(TypeBatiment);
  if (TUniteDescriptor *defence = UniteDefense.Get()) {
    defence->CallQelLoaded(context);
    SetEffectiveWeaponManager(defence->WeaponDescriptor);
  }
  if (BatimentPaths == nullptr) {
    RTTI::ReportDataError(__LINE__,
                          u"TBatimentDescriptor.BatimentPaths: a building without traffic "
                          u"polylines keeps the radius of its data",
                          {});
    return;
  }
  if (const std::optional<float> radius = BatimentPaths->GetByPassRadius()) {
    Radius = *radius;
  }
}

void TBatimentDescriptor::SetTypeBatiment(std::int32_t type) {
  if (type < 0 || type >= TBatimentEnum::Count) {
    RTTI::ReportDataError(__LINE__, u"TBatimentDescriptor.TypeBatiment lies outside 0 to 24", {});
    type = TBatimentEnum::Nothing;
  }
  TypeBatiment = type;
}

std::int32_t GetTypeBatimentOf(const TUniteDescriptor *kind) {
  const auto *building = dynamic_cast<const TBatimentDescriptor *>(kind);
  return building != nullptr ? building->GetTypeBatiment() : TBatimentEnum::Nothing;
}

std::int32_t TBatimentDescriptor::GetPathfinderPolicy() const {
  return BuildPolicy == TBuildPolicy::Policy1 || BuildPolicy == TBuildPolicy::Policy2
             ? kPathfinderBuildingPolicy
             : 0;
}

bool TBatimentDescriptor::IsCommandBuilding() const {
  return TypeBatiment == TBatimentEnum::UsineTruck || TypeBatiment == TBatimentEnum::HeadQuarter ||
         (TypeBatiment >= TBatimentEnum::Caserne && TypeBatiment <= TBatimentEnum::UsineArtillerie);
}

} // namespace Qelvane::IA
