// The game-design add-ons of a map: what each item that the level designers placed is (a
// starting point, a conquest area, a command-point zone, a spawn of units...). Each add-on is a
// level-build name add-on (name, ranking, GUID) that answers a category code, which the
// deployment phase, the zone managers and the scripts select items by; zones answer a shape too.
// Everything here is plain reflected data read by the simulation when a battle starts.
#pragma once

#include "core/math/QelVector.h"
#include "core3d/gamedesign/LevelBuildItemAddOnName.h"

#include <cstdint>

namespace Qelvane {

namespace Tag {
// Category codes of the add-ons; data and scripts compare the numbers.
enum Type : std::int32_t {
  Name = 1,
  Zone = 2,
  Spawn = 3,
  Label = 4,
  CircularArea = 5,
  ReinforcementLocation = 6,
  CommandPoints = 7,
  StartingPoint = 8,
  StartingCommandUnit = 9,
  StartingFOB = 10,
};
} // namespace Tag

// Shape codes of the zones; -1 for add-ons that are no zone.
inline constexpr std::int32_t ZoneShapeNone = -1;
inline constexpr std::int32_t ZoneShapeCircle = 0;
inline constexpr std::int32_t ZoneShapeRectangle = 1;

class TGameDesignAddOn_Name : public TLevelBuildItemAddOn_Name {
  QEL_DECLARE_CLASS(TGameDesignAddOn_Name, TLevelBuildItemAddOn_Name)
  // "Category", read-only: computed by the class, never stored nor set by data.
  static void RegisterProperties(RTTI::TMetaClass *metaClass);
  ~TGameDesignAddOn_Name() override;

  // The category code of the class.
  virtual Tag::Type GetCategory() const { return Tag::Name; }
  // Zones: 0 circle, 1 rectangle; other add-ons ZoneShapeNone.
  virtual std::int32_t GetZoneShape() const { return ZoneShapeNone; }
};

class TGameDesignAddOn_Name_Phase : public TGameDesignAddOn_Name {
  QEL_DECLARE_CLASS(TGameDesignAddOn_Name_Phase, TGameDesignAddOn_Name)
  // "Phase".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);
  ~TGameDesignAddOn_Name_Phase() override;

  // name = "P", the phase, "_AutoName_", the index as unsigned; always overwrites.
  void MakeAutoName(TQelString<char> &name, std::int32_t index) override;

  std::int32_t Phase = 0;
};

class TGameDesignAddOn_Name_Phase_Camp : public TGameDesignAddOn_Name_Phase {
  QEL_DECLARE_CLASS(TGameDesignAddOn_Name_Phase_Camp, TGameDesignAddOn_Name_Phase)
  // "Camp".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);
  ~TGameDesignAddOn_Name_Phase_Camp() override;

  // Only an empty name: "P", phase, "_C", "m" for a negative camp, |camp|, "__AutoName_", index.
  void MakeAutoName(TQelString<char> &name, std::int32_t index) override;
  // Fills a null reference with a group add-on of the same phase and camp.
  void CreateGroupAddOn(refptr<TLevelBuildItemAddOn_Name> &addOn) override;

  // The side; may be negative.
  std::int32_t Camp = 0;
};

// The camp's ranking text: "Camp_", "m" when negative, then the absolute camp in decimal.
TQelString<char> MakeCampRanking(std::int32_t camp);

class TGameDesignAddOn_Group : public TGameDesignAddOn_Name_Phase_Camp {
  QEL_DECLARE_CLASS(TGameDesignAddOn_Group, TGameDesignAddOn_Name_Phase_Camp)
  ~TGameDesignAddOn_Group() override;
  // Ranking = MakeCampRanking(Camp).
  void UpdateRanking() override;
};

class TGameDesignAddOn_Zone : public TGameDesignAddOn_Name_Phase {
  QEL_DECLARE_CLASS(TGameDesignAddOn_Zone, TGameDesignAddOn_Name_Phase)
  ~TGameDesignAddOn_Zone() override;
  Tag::Type GetCategory() const override { return Tag::Zone; }
  // Each concrete zone names its shape.
  std::int32_t GetZoneShape() const override = 0;
};

class TGameDesignAddOn_CircularZone : public TGameDesignAddOn_Zone {
  QEL_DECLARE_CLASS(TGameDesignAddOn_CircularZone, TGameDesignAddOn_Zone)
  // "Radius".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);
  ~TGameDesignAddOn_CircularZone() override;
  std::int32_t GetZoneShape() const override { return ZoneShapeCircle; }

  float Radius = 0.0f;
};

// The conquest zones.
class TGameDesignAddOn_CircularArea : public TGameDesignAddOn_CircularZone {
  QEL_DECLARE_CLASS(TGameDesignAddOn_CircularArea, TGameDesignAddOn_CircularZone)
  ~TGameDesignAddOn_CircularArea() override;
  Tag::Type GetCategory() const override { return Tag::CircularArea; }
};

class TGameDesignAddOn_RectangleZone : public TGameDesignAddOn_Zone {
  QEL_DECLARE_CLASS(TGameDesignAddOn_RectangleZone, TGameDesignAddOn_Zone)
  // "Height", "Width".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);
  ~TGameDesignAddOn_RectangleZone() override;
  std::int32_t GetZoneShape() const override { return ZoneShapeRectangle; }

  float Height = 0.0f;
  float Width = 0.0f;
};

class TGameDesignAddOn_SpawnBase : public TGameDesignAddOn_Name_Phase_Camp {
  QEL_DECLARE_CLASS(TGameDesignAddOn_SpawnBase, TGameDesignAddOn_Name_Phase_Camp)
  // "AutoNameBase", "PythonClassName", "AdditionalData", "ChampTexte", "ChampInteger",
  // "ExperienceLevel", "NbOfUnitToSpawn".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);
  ~TGameDesignAddOn_SpawnBase() override;

  Tag::Type GetCategory() const override { return Tag::Spawn; }
  // The base step, then every blank of "AutoNameBase" becomes an underscore.
  void QelLoaded(RTTI::TQelLoadedContext *context) override;
  // Spawns keep their name.
  void MakeAutoName(TQelString<char> &name, std::int32_t index) override;
  // Ranking = MakeCampRanking(Camp).
  void UpdateRanking() override;

  TQelString<char> AutoNameBase;
  TQelString<char> PythonClassName;
  TQelString<char> AdditionalData;
  TQelString<char16_t> ChampTexte;
  std::int32_t ChampInteger = 0;
  std::int32_t ExperienceLevel = 0;
  std::int32_t NbOfUnitToSpawn = 0;
};

class TGameDesignAddOn_Spawn : public TGameDesignAddOn_SpawnBase {
  QEL_DECLARE_CLASS(TGameDesignAddOn_Spawn, TGameDesignAddOn_SpawnBase)
  ~TGameDesignAddOn_Spawn() override;
};

class TGameDesignAddOn_Label : public TGameDesignAddOn_Name_Phase {
  QEL_DECLARE_CLASS(TGameDesignAddOn_Label, TGameDesignAddOn_Name_Phase)
  // "ChampTexte".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);
  ~TGameDesignAddOn_Label() override;
  Tag::Type GetCategory() const override { return Tag::Label; }

  TQelString<char16_t> ChampTexte;
};

// Mountain labels.
class TGameDesignAddOn_LabelMontagne : public TGameDesignAddOn_Label {
  QEL_DECLARE_CLASS(TGameDesignAddOn_LabelMontagne, TGameDesignAddOn_Label)
  ~TGameDesignAddOn_LabelMontagne() override;
};

// Town labels.
class TGameDesignAddOn_LabelVille : public TGameDesignAddOn_Label {
  QEL_DECLARE_CLASS(TGameDesignAddOn_LabelVille, TGameDesignAddOn_Label)
  ~TGameDesignAddOn_LabelVille() override;
};

class TGameDesignAddOn_ReinforcementLocation : public TGameDesignAddOn_Name_Phase {
  QEL_DECLARE_CLASS(TGameDesignAddOn_ReinforcementLocation, TGameDesignAddOn_Name_Phase)
  // "Camp": older data still sets it; accepted and dropped.
  static void RegisterProperties(RTTI::TMetaClass *metaClass);
  ~TGameDesignAddOn_ReinforcementLocation() override;
  Tag::Type GetCategory() const override { return Tag::ReinforcementLocation; }
};

class TGameDesignAddOn_CommandPoints : public TGameDesignAddOn_Name_Phase {
  QEL_DECLARE_CLASS(TGameDesignAddOn_CommandPoints, TGameDesignAddOn_Name_Phase)
  // "Points", "ZoneName".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);
  ~TGameDesignAddOn_CommandPoints() override;
  Tag::Type GetCategory() const override { return Tag::CommandPoints; }

  std::int32_t Points = 0;
  // A zone number.
  std::int32_t ZoneName = 0;
};

class TGameDesignAddOn_StartingPoint : public TGameDesignAddOn_Name_Phase {
  QEL_DECLARE_CLASS(TGameDesignAddOn_StartingPoint, TGameDesignAddOn_Name_Phase)
  // "AllianceNum", "AlliancePriority", "PositionCamera", "WarmupCamPath", "Azimut", "Site".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);
  ~TGameDesignAddOn_StartingPoint() override;
  Tag::Type GetCategory() const override { return Tag::StartingPoint; }

  std::int32_t AllianceNum = 0;
  std::int32_t AlliancePriority = 0;
  Vector3 PositionCamera{};
  TQelString<char> WarmupCamPath;
  // Azimuth and elevation of the camera at PositionCamera.
  float Azimut = 0.0f;
  float Site = 0.0f;
};

class TGameDesignAddOn_StartingCommandUnit : public TGameDesignAddOn_Name_Phase {
  QEL_DECLARE_CLASS(TGameDesignAddOn_StartingCommandUnit, TGameDesignAddOn_Name_Phase)
  // "AllocationPriority".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);
  ~TGameDesignAddOn_StartingCommandUnit() override;
  Tag::Type GetCategory() const override { return Tag::StartingCommandUnit; }

  std::int32_t AllocationPriority = 0;
};

class TGameDesignAddOn_StartingFOB : public TGameDesignAddOn_Name_Phase {
  QEL_DECLARE_CLASS(TGameDesignAddOn_StartingFOB, TGameDesignAddOn_Name_Phase)
  // "AllocationPriority".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);
  ~TGameDesignAddOn_StartingFOB() override;
  Tag::Type GetCategory() const override { return Tag::StartingFOB; }

  std::int32_t AllocationPriority = 0;
};

} // namespace Qelvane
