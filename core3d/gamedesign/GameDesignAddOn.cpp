#include "core3d/gamedesign/GameDesignAddOn.h"

#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/DroppedProperty.h"
#include "reflection/rtti/FieldPropertyRegistration.h"
#include "reflection/rtti/Property.h"

#include <string>

namespace Qelvane {

namespace GameDesignAddOnDetail {

// The camp part of names and rankings: "m" for a negative camp, then its absolute value.
std::string CampText(std::int32_t camp) {
  const std::int64_t wide = camp;
  return (wide < 0 ? "m" : "") + std::to_string(wide < 0 ? -wide : wide);
}

} // namespace GameDesignAddOnDetail

using RTTI::RegisterFieldProperty;

TQelString<char> MakeCampRanking(std::int32_t camp) {
  return TQelString<char>(("Camp_" + GameDesignAddOnDetail::CampText(camp)).c_str());
}

// ---- TGameDesignAddOn_Name ----

QEL_IMPLEMENT_CLASS(TGameDesignAddOn_Name, 0, &TGameDesignAddOn_Name::RegisterProperties)

void TGameDesignAddOn_Name::RegisterProperties(RTTI::TMetaClass *metaClass) {
  const refptr<RTTI::TProperty<Tag::Type, TGameDesignAddOn_Name>> category =
      RTTI::TProperty<Tag::Type, TGameDesignAddOn_Name>::Create("Category");
  category->SetGetterMethod(&TGameDesignAddOn_Name::GetCategory);
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(category.Get()));
}

TGameDesignAddOn_Name::~TGameDesignAddOn_Name() = default;

// ---- TGameDesignAddOn_Name_Phase ----

QEL_IMPLEMENT_CLASS(TGameDesignAddOn_Name_Phase, 0,
                    &TGameDesignAddOn_Name_Phase::RegisterProperties)

void TGameDesignAddOn_Name_Phase::RegisterProperties(RTTI::TMetaClass *metaClass) {
  RegisterFieldProperty(metaClass, "Phase", &TGameDesignAddOn_Name_Phase::Phase);
}

TGameDesignAddOn_Name_Phase::~TGameDesignAddOn_Name_Phase() = default;

void TGameDesignAddOn_Name_Phase::MakeAutoName(TQelString<char> &name, std::int32_t index) {
  name = ("P" + std::to_string(Phase) + "_AutoName_" +
          std::to_string(static_cast<std::uint32_t>(index)))
             .c_str();
}

// ---- TGameDesignAddOn_Name_Phase_Camp ----

QEL_IMPLEMENT_CLASS(TGameDesignAddOn_Name_Phase_Camp, 0,
                    &TGameDesignAddOn_Name_Phase_Camp::RegisterProperties)

void TGameDesignAddOn_Name_Phase_Camp::RegisterProperties(RTTI::TMetaClass *metaClass) {
  RegisterFieldProperty(metaClass, "Camp", &TGameDesignAddOn_Name_Phase_Camp::Camp);
}

TGameDesignAddOn_Name_Phase_Camp::~TGameDesignAddOn_Name_Phase_Camp() = default;

void TGameDesignAddOn_Name_Phase_Camp::MakeAutoName(TQelString<char> &name, std::int32_t index) {
  if (!name.empty()) {
    return;
  }
  name = ("P" + std::to_string(Phase) + "_C" + GameDesignAddOnDetail::CampText(Camp) +
          "__AutoName_" + std::to_string(static_cast<std::uint32_t>(index)))
             .c_str();
}

void TGameDesignAddOn_Name_Phase_Camp::CreateGroupAddOn(refptr<TLevelBuildItemAddOn_Name> &addOn) {
  if (addOn != nullptr) {
    return;
  }
  refptr<TGameDesignAddOn_Group> group(new TGameDesignAddOn_Group());
  group->GUID.Create();
  group->Phase = Phase;
  group->Camp = Camp;
  addOn = group;
}

// ---- TGameDesignAddOn_Group ----

QEL_IMPLEMENT_CLASS(TGameDesignAddOn_Group, 0, nullptr)

TGameDesignAddOn_Group::~TGameDesignAddOn_Group() = default;

void TGameDesignAddOn_Group::UpdateRanking() {
  Ranking = MakeCampRanking(Camp);
}

// ---- Zones ----

QEL_IMPLEMENT_CLASS(TGameDesignAddOn_Zone, 0, nullptr)

TGameDesignAddOn_Zone::~TGameDesignAddOn_Zone() = default;

QEL_IMPLEMENT_CLASS(TGameDesignAddOn_CircularZone, 0,
                    &TGameDesignAddOn_CircularZone::RegisterProperties)

void TGameDesignAddOn_CircularZone::RegisterProperties(RTTI::TMetaClass *metaClass) {
  RegisterFieldProperty(metaClass, "Radius", &TGameDesignAddOn_CircularZone::Radius);
}

TGameDesignAddOn_CircularZone::~TGameDesignAddOn_CircularZone() = default;

QEL_IMPLEMENT_CLASS(TGameDesignAddOn_CircularArea, 0, nullptr)

TGameDesignAddOn_CircularArea::~TGameDesignAddOn_CircularArea() = default;

QEL_IMPLEMENT_CLASS(TGameDesignAddOn_RectangleZone, 0,
                    &TGameDesignAddOn_RectangleZone::RegisterProperties)

void TGameDesignAddOn_RectangleZone::RegisterProperties(RTTI::TMetaClass *metaClass) {
  RegisterFieldProperty(metaClass, "Height", &TGameDesignAddOn_RectangleZone::Height);
  RegisterFieldProperty(metaClass, "Width", &TGameDesignAddOn_RectangleZone::Width);
}

TGameDesignAddOn_RectangleZone::~TGameDesignAddOn_RectangleZone() = default;

// ---- Spawns ----

QEL_IMPLEMENT_CLASS(TGameDesignAddOn_SpawnBase, 0, &TGameDesignAddOn_SpawnBase::RegisterProperties)

void TGameDesignAddOn_SpawnBase::RegisterProperties(RTTI::TMetaClass *metaClass) {
  using TSelf = TGameDesignAddOn_SpawnBase;
  RegisterFieldProperty(metaClass, "AutoNameBase", &TSelf::AutoNameBase);
  RegisterFieldProperty(metaClass, "PythonClassName", &TSelf::PythonClassName);
  RegisterFieldProperty(metaClass, "AdditionalData", &TSelf::AdditionalData);
  RegisterFieldProperty(metaClass, "ChampTexte", &TSelf::ChampTexte);
  RegisterFieldProperty(metaClass, "ChampInteger", &TSelf::ChampInteger);
  RegisterFieldProperty(metaClass, "ExperienceLevel", &TSelf::ExperienceLevel);
  RegisterFieldProperty(metaClass, "NbOfUnitToSpawn", &TSelf::NbOfUnitToSpawn);
}

TGameDesignAddOn_SpawnBase::~TGameDesignAddOn_SpawnBase() = default;

void TGameDesignAddOn_SpawnBase::QelLoaded(RTTI::TQelLoadedContext *context) {
  TGameDesignAddOn_Name_Phase_Camp::QelLoaded(context);
  if (!AutoNameBase.empty()) {
    AutoNameBase.ReplaceCharacter(' ', '_');
  }
}

void TGameDesignAddOn_SpawnBase::MakeAutoName(TQelString<char> & /*name*/, std::int32_t /*index*/) {
}

void TGameDesignAddOn_SpawnBase::UpdateRanking() {
  Ranking = MakeCampRanking(Camp);
}

QEL_IMPLEMENT_CLASS(TGameDesignAddOn_Spawn, 0, nullptr)

TGameDesignAddOn_Spawn::~TGameDesignAddOn_Spawn() = default;

// ---- Labels ----

QEL_IMPLEMENT_CLASS(TGameDesignAddOn_Label, 0, &TGameDesignAddOn_Label::RegisterProperties)

void TGameDesignAddOn_Label::RegisterProperties(RTTI::TMetaClass *metaClass) {
  RegisterFieldProperty(metaClass, "ChampTexte", &TGameDesignAddOn_Label::ChampTexte);
}

TGameDesignAddOn_Label::~TGameDesignAddOn_Label() = default;

QEL_IMPLEMENT_CLASS(TGameDesignAddOn_LabelMontagne, 0, nullptr)

TGameDesignAddOn_LabelMontagne::~TGameDesignAddOn_LabelMontagne() = default;

QEL_IMPLEMENT_CLASS(TGameDesignAddOn_LabelVille, 0, nullptr)

TGameDesignAddOn_LabelVille::~TGameDesignAddOn_LabelVille() = default;

// ---- Locations and points ----

QEL_IMPLEMENT_CLASS(TGameDesignAddOn_ReinforcementLocation, 0,
                    &TGameDesignAddOn_ReinforcementLocation::RegisterProperties)

void TGameDesignAddOn_ReinforcementLocation::RegisterProperties(RTTI::TMetaClass *metaClass) {
  RTTI::RegisterDroppedProperty<std::int32_t, TGameDesignAddOn_ReinforcementLocation>(metaClass,
                                                                                      "Camp");
}

TGameDesignAddOn_ReinforcementLocation::~TGameDesignAddOn_ReinforcementLocation() = default;

QEL_IMPLEMENT_CLASS(TGameDesignAddOn_CommandPoints, 0,
                    &TGameDesignAddOn_CommandPoints::RegisterProperties)

void TGameDesignAddOn_CommandPoints::RegisterProperties(RTTI::TMetaClass *metaClass) {
  RegisterFieldProperty(metaClass, "Points", &TGameDesignAddOn_CommandPoints::Points);
  RegisterFieldProperty(metaClass, "ZoneName", &TGameDesignAddOn_CommandPoints::ZoneName);
}

TGameDesignAddOn_CommandPoints::~TGameDesignAddOn_CommandPoints() = default;

QEL_IMPLEMENT_CLASS(TGameDesignAddOn_StartingPoint, 0,
                    &TGameDesignAddOn_StartingPoint::RegisterProperties)

void TGameDesignAddOn_StartingPoint::RegisterProperties(RTTI::TMetaClass *metaClass) {
  using TSelf = TGameDesignAddOn_StartingPoint;
  RegisterFieldProperty(metaClass, "AllianceNum", &TSelf::AllianceNum);
  RegisterFieldProperty(metaClass, "AlliancePriority", &TSelf::AlliancePriority);
  RegisterFieldProperty(metaClass, "PositionCamera", &TSelf::PositionCamera);
  RegisterFieldProperty(metaClass, "WarmupCamPath", &TSelf::WarmupCamPath);
  RegisterFieldProperty(metaClass, "Azimut", &TSelf::Azimut);
  RegisterFieldProperty(metaClass, "Site", &TSelf::Site);
}

TGameDesignAddOn_StartingPoint::~TGameDesignAddOn_StartingPoint() = default;

QEL_IMPLEMENT_CLASS(TGameDesignAddOn_StartingCommandUnit, 0,
                    &TGameDesignAddOn_StartingCommandUnit::RegisterProperties)

void TGameDesignAddOn_StartingCommandUnit::RegisterProperties(RTTI::TMetaClass *metaClass) {
  RegisterFieldProperty(metaClass, "AllocationPriority",
                        &TGameDesignAddOn_StartingCommandUnit::AllocationPriority);
}

TGameDesignAddOn_StartingCommandUnit::~TGameDesignAddOn_StartingCommandUnit() = default;

QEL_IMPLEMENT_CLASS(TGameDesignAddOn_StartingFOB, 0,
                    &TGameDesignAddOn_StartingFOB::RegisterProperties)

void TGameDesignAddOn_StartingFOB::RegisterProperties(RTTI::TMetaClass *metaClass) {
  RegisterFieldProperty(metaClass, "AllocationPriority",
                        &TGameDesignAddOn_StartingFOB::AllocationPriority);
}

TGameDesignAddOn_StartingFOB::~TGameDesignAddOn_StartingFOB() = default;

} // namespace Qelvane
