// The description of one kind of unit, read from NDF: what it costs, how fast it moves, how much
// damage it takes, which armours it wears, which weapons it carries (through its weapon-manager
// module), how menus show it, and the modules a unit of the kind is built from. Every unit points
// to its descriptor; decks, production, the interface, the computer player, saves and scripts
// pass descriptors around. After loading, the kind derives its interface values (speed category,
// firepower stars, armour piercing, weapon lines, family) from the unit descriptor resource and
// joins the per-nation lists and the upgrade map. Read-only afterwards, except the script-set
// production price, menu switch and upgrade price (relaxed atomic stores: readers on the
// interface thread see the old or the new value).
#pragma once

#include "core/memory/RefPtr.h"
#include "core/memory/WeakPtr.h"
#include "core/runtime/FastToken.h"
#include "core/runtime/LocalisationToken.h"
#include "core/runtime/QelString.h"
#include "core/runtime/Vector.h"
#include "ia/data/UniteBehaviourDescriptor.h"
#include "ia/gameplay/GfxDescriptors.h"
#include "ia/gameplay/WeaponDescriptors.h"
#include "ia/modular/ModularUnitDescriptor.h"
#include "reflection/rtti/RefCountable.h"

#include <cstdint>
#include <utility>

namespace Qelvane::IA {

class TBatimentPaths;
class TMorphManager;
class TSaveWriter;
class TSaveReader;
class TUniteDescriptor;
class TUnitIdleManagerDescriptor;

// A merged weapon line of a unit kind: the ammunitions shown as one line, leading one first.
struct TWeaponDetail : TRefCountable {
  evector<refptr<TAmmunition>> WeaponDetailAmmunitions;
  // Per armour family, the group's summed damage rate and whether it is above 0.
  float WeaponDetailDamageRates[kArmorFamilyCount] = {};
  bool WeaponDetailDamagesFamily[kArmorFamilyCount] = {};
  // The group's longest range, scaled for display.
  float WeaponDetailRange = 0.0f;
};

class TUniteDescriptor : public TModularUnitDescriptor {
  QEL_DECLARE_CLASS(TUniteDescriptor, TModularUnitDescriptor)
  // The kind's data properties, in their fixed order.
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // Flag numbers the kind reads.
  static constexpr std::uint32_t kFlagCount = 128;
  static constexpr std::uint32_t kFlagAvion = 2;
  static constexpr std::uint32_t kFlagBatiment = 4;
  static constexpr std::uint32_t kFlagTwoThirdsAgainstFamily0 = 13;
  static constexpr std::uint32_t kFlagHalfArmorPiercing = 42;
  static constexpr std::uint32_t kFlagAnyWeaponTarget = 107;
  // The display scale of speeds and ranges (map units to metres) and of speeds (m/s to km/h).
  static constexpr float kMapUnitsToMetres = 0.03846154f;
  static constexpr float kMetresPerSecondToKmh = 3.6f;
  // Flag 13 rates family 0 on two thirds of the damage.
  static constexpr float kTwoThirds = 0.6666667f;
  // `Arme` 5 to 24 pierce armour; the value shown is `Arme` - 4.
  static constexpr std::int32_t kFirstPiercingArme = 5;
  static constexpr std::int32_t kLastPiercingArme = 24;
  // The menu entry that `IsShownInAnyMenu` ignores.
  static constexpr std::uint32_t kIgnoredMenuEntry = 4;
  // Room reserved in a nation's list on its first kind.
  static constexpr std::uint32_t kNationListReserve = 128;

  TUniteDescriptor() = default;
  // A kind made by code under the id, loaded at once (as the data loader would).
  explicit TUniteDescriptor(std::uint32_t descriptorId);
  // Leaves its nation's list.
  ~TUniteDescriptor() override;

  // The after-load derivation (see the header comment).
  void QelLoaded(RTTI::TQelLoadedContext *context) override;
  // Flag n of the initial flag set; false from 128 on.
  bool HasFlag(std::uint32_t bit) const override;

  // --- Kinds by id and saves ---
  // The registered unit kind of the id; null for 0 and unknown ids.
  static TUniteDescriptor *GetFromID(std::int32_t descriptorId);
  static TUniteDescriptor *GetFromIDIfPresent(std::int32_t descriptorId) {
    return GetFromID(descriptorId);
  }
  // 4 bytes: the kind's id, 0 for none.
  static void SaveReference(const TUniteDescriptor *descriptor, TSaveWriter &writer);
  // Reads 4 bytes: the registered kind, null for 0 or an unknown id.
  static TUniteDescriptor *LoadFromSave(TSaveReader &reader) { return LoadFromSave_IFP(reader); }
  static TUniteDescriptor *LoadFromSave_IFP(TSaveReader &reader);
  // The kinds of a nation with an id, in loading order; empty for another nation.
  static const evector<TUniteDescriptor *> &GetDescriptorsOfNation(std::int32_t nation);
  // The kinds whose upgrade chain reaches the descriptor, in loading order; empty for none.
  static const evector<TUniteDescriptor *> &GetUpgradesOf(const TUniteDescriptor *descriptor);

  // --- Prices ---
  // 1.0 outside the tactical game type; else the level's factor (1.0 for a level without one).
  static float GetLevelPriceFactor(std::uint32_t level);
  // The experience levels' price factors, by level (the experience level descriptors').
  static void SetLevelPriceFactors(const evector<float> &factors);
  // The script-set price times the level's factor, plus the other kind's, truncated.
  std::int32_t GetActualProductionPrice(std::uint32_t level, const TUniteDescriptor *other) const;
  void SetActualProductionPrice(std::int32_t price);
  // The price at the index times the level's factor plus the other kind's, truncated; 0 for an
  // index outside the table (compared unsigned, so -1 is outside).
  std::int32_t GetProductionPrice(std::int32_t index, std::uint32_t level,
                                  const TUniteDescriptor *other) const;
  // The price at the tunable default game-type index, level 0.
  std::int32_t GetDefaultProductionPrice(const TUniteDescriptor *other) const;
  // The first price of the table, 0 when it is empty.
  std::int32_t GetBaseProductionPrice() const {
    return ProductionPrice.empty() ? 0 : ProductionPrice[0];
  }
  // The base price times the level's factor plus the other kind's (the statistics' price).
  std::int32_t GetPriceForLevel(std::uint32_t level, const TUniteDescriptor *other) const;

  // --- Life, size, detection ---
  float GetMaxLife() const;
  float GetPinnedThreshold() const;
  float GetMaxDamages() const { return MaxDamages; }
  float GetHitRollSizeModifier() const { return HitRollSizeModifier; }
  // The larger of `DetectionBase` and the tunable minimum vision distance.
  float GetDetectionBase() const;

  // --- Armour ---
  // 0 main, 1 front, 2 sides, 3 rear, 4 top; null otherwise.
  TArmorDescriptor *GetArmorByIndex(std::int32_t index) const;
  // The set armour of smallest family, the first in index order on a tie; null for none.
  TArmorDescriptor *GetWeakestArmor() const;
  // Tactical game type: the weakest armour; otherwise the main armour.
  TArmorDescriptor *GetArmorDescriptor() const;
  // The family of GetArmorDescriptor (-1 without armour).
  std::int32_t GetArmorFamily() const;
  // Five families: GetArmorDescriptor's, overwritten in the tactical game by each set armour's.
  void GetArmorTypes(std::int32_t out[5]) const;

  // --- Menus and other queries ---
  // The entry of `ShowInMenu`; false past the list (compared unsigned).
  bool IsShownInMenu(std::int32_t index) const;
  // Some entry other than entry 4 is true.
  bool IsShownInAnyMenu() const;
  // The kind's name ("UNITES" dictionary; empty for no token); with another kind, followed by the
  // separator and the other's name.
  TQelString<char16_t> GetNameInMenu(const TUniteDescriptor *other,
                                     const TQelString<char16_t> &separator) const;
  std::int32_t GetMaxDeployableAmount() const { return MaxDeployableAmount; }
  std::int32_t GetNbUniteInCompagnieMax() const { return NbUniteInCompagnieMax; }
  // Terrain bit 1024 admits moving types 0 and 5, bit 2048 only 5, others every unit.
  bool CanMoveOnTerrain(std::uint32_t terrainBit) const;
  virtual float GetReferenceSpeed() const { return VitesseLineaire; }
  bool GetActualShowInMenu() const;
  void SetActualShowInMenu(bool shown);
  std::int32_t GetUpgradePrice() const;
  void SetUpgradePrice(std::int32_t price);

  // --- Value queries the kinds of ground units, infantry and buildings answer ---
  // The speed in combat ("VitesseLineaire" here).
  virtual float GetCombatSpeed() const { return VitesseLineaire; }
  // The unit this kind carries; none here.
  virtual TUniteDescriptor *GetUniteTransportee() const { return nullptr; }
  // The transport of this kind's paratroopers; none here.
  virtual TUniteDescriptor *GetParaTransport() const { return nullptr; }
  // An aircraft kind's flying category: 0 "NotDefined", 1 "Chasseur", 2 "ChasseurBombardier",
  // 3 "Bombardier", 4 "TransportPara", 5 "Scout"; 0 for other kinds.
  virtual std::int32_t GetCategoryVolant() const { return 0; }
  // A new morph manager for one unit of the kind, owned by the caller; none here.
  virtual TMorphManager *CreateMorphManager() const { return nullptr; }
  // The idle behaviour of the kind's units; none here.
  virtual TUnitIdleManagerDescriptor *GetUnitIdleManager() const { return nullptr; }
  // The traffic polylines of a building kind; none here.
  virtual TBatimentPaths *GetBatimentPaths() const { return nullptr; }

  // --- Derived values ---
  const std::int32_t *GetFirepowerStars() const { return FirepowerStars; }
  std::int32_t GetMaxArmorPiercing() const { return MaxArmorPiercing; }
  std::int32_t GetWarmodeValue() const { return WarmodeValue; }
  std::int32_t GetSpeedCategory() const { return SpeedCategory; }
  std::int32_t GetArmorThickness() const { return ArmorThickness; }
  std::int32_t GetUnitFamily() const { return UnitFamily; }
  bool IsDepictionFacade() const { return DepictionFacade; }
  const evector<refptr<TWeaponDetail>> &GetWeaponDetails() const { return WeaponDetails; }
  const TWeaponManagerModuleDescriptor *GetEffectiveWeaponManager() const {
    return EffectiveWeaponManager.Get();
  }
  // Whether a flag-4 kind answers orders as a building.
  bool UsesBuildingOrderChooser() const { return HasFlag(kFlagBatiment); }

  // --- Weapon capability and ranges (the weapon manager's tables) ---
  bool HasWeaponDescriptor() const { return WeaponDescriptor != nullptr; }
  bool CanShootOnUnit(const TShotTarget &target) const;
  bool CanShootIndirectOnUnit(const TShotTarget &target) const;
  bool CanShootOnDescriptor(const TUniteDescriptor *target) const;
  bool CanShootIndirectOnDescriptor(const TUniteDescriptor *target) const;
  bool CanShootDirectOnUnit(const TShotTarget &target) const;
  bool CanDamageArmorFamily1() const;
  bool CanShootInMotion() const;
  bool HasIndirectFireWeapon() const;
  bool HasIndirectFireSupportWeapon() const;
  bool IsFlaggedOrIndirectSupport() const;
  float GetFirepowerAgainstFamily(std::int32_t family) const;
  float GetMaxRange() const;
  float GetIndirectFireMinRange() const;
  float GetMinRangeAgainst(const TShotTarget &target) const;
  float GetMinRangeAgainstFamily(std::int32_t family) const;
  float GetIndirectMinRangeAgainst(const TShotTarget &target) const;
  // (longest indirect-fire range, longest direct-fire range).
  void GetMaxRanges(float &indirect, float &direct) const;
  // The longest range of the weapons that are not small arms, and whether that weapon fires
  // indirectly.
  float GetLongestRangeWeapon(bool &indirect) const;
  float GetRangeAgainstFamily1() const;
  float GetMaxRangeAgainst(const TShotTarget &target) const;
  float GetMaxRangeAgainstDescriptor(const TUniteDescriptor *target) const;
  float GetDirectRangeAgainst(const TShotTarget &target) const;
  float GetDirectRangeAgainstDescriptor(const TUniteDescriptor *target) const;
  // The smallest maximum range of the weapons that damage the target's family; 0 for none.
  float GetShortestDamagingRange(const TUniteDescriptor *target) const;
  float GetMaxRangeAgainstFamily(std::int32_t family) const;
  float GetDirectRangeAgainstFamily(std::int32_t family) const;
  float GetIndirectRangeAgainst(const TShotTarget &target) const;

  // --- Flags ---
  // Word 0 to 3 of the initial flag set.
  std::uint32_t GetUnitKindWord(std::uint32_t index) const { return InitialFlags[index]; }
  void SetUnitKindWord(std::uint32_t index, std::uint32_t word) { InitialFlags[index] = word; }
  bool HasUnitKindBit(std::uint32_t bit) const { return HasFlag(bit); }
  // The set bits among 0 to 116, ascending ("InitialFlagSet" read).
  evector<std::uint32_t> GetInitialFlagSet() const;
  // Clears the set, then sets each listed bit ("InitialFlagSet" write); a number of 128 or more
  // is a data error and is skipped.
  void SetInitialFlagSet(const evector<std::uint32_t> &bits);

  std::int32_t GetFactory() const { return Factory; }
  void SetFactory(std::int32_t factory) { Factory = factory; }
  const evector<std::int32_t> &GetProductionPriceTable() const { return ProductionPrice; }
  const evector<std::int32_t> &GetProductionPrice() const { return ProductionPrice; }
  void SetProductionPrice(const evector<std::int32_t> &prices) { ProductionPrice = prices; }

  // --- NDF properties ---
  float Radius = 0.0f;
  float Scale = 0.0f;
  float SpeedBonusOnRoad = 0.0f;
  bool StickToGround = false;
  float MaxAcceleration = 0.0f;
  float MaxDeceleration = 0.0f;
  float VitesseLineaire = 0.0f;
  float TempsDemiTour = 0.0f;
  float DetectionBase = 0.0f;
  float LowAltitudeFlyingAltitude = 0.0f;
  float NearGroundFlyingAltitude = 0.0f;
  float LowAltitudeFlyingVariation = 0.0f;
  float NearGroundFlyingVariation = 0.0f;
  refptr<const TWeaponManagerModuleDescriptor> WeaponDescriptor;
  refptr<TArmorDescriptor> ArmorDescriptor;
  refptr<TArmorDescriptor> ArmorDescriptorFront;
  refptr<TArmorDescriptor> ArmorDescriptorSides;
  refptr<TArmorDescriptor> ArmorDescriptorRear;
  refptr<TArmorDescriptor> ArmorDescriptorTop;
  refptr<TUniteDescriptor> CompanyDescriptor;
  float MaxDamages = 0.0f;
  float HitRollSizeModifier = 0.0f;
  float SeuilMort = 0.0f;
  float SeuilPinned = 0.0f;
  float CrashDistance = 0.0f;
  refptr<TAmmunition> DeathExplosionAmmo;
  std::int32_t IconeType = 0;
  refptr<TGfxDescriptor> GfxDescriptor;
  refptr<TGfxDescriptor> GfxDescriptorIcone;
  refptr<TGfxDescriptor> GfxDescriptorCadavre;
  refptr<TGfxDescriptorPorteur> GfxDescriptorPorteur;
  refptr<TGfxDescriptorStateDBWriter> GfxDescriptorSDBWriter;
  refptr<TUniteBehaviourDescriptor> CombatGroupDescriptor;
  refptr<TSoundMotorDescriptor> SoundMotorDescriptor;
  std::int32_t ArmureHint = 0;
  std::int32_t PositionInMenu = 0;
  TLocalisationToken EfficaceHintToken;
  TLocalisationToken LongDescriptionUnitHintToken;
  TLocalisationToken DescriptionUnitHintToken;
  TLocalisationToken NameInMenuToken;
  std::int32_t Category = 0;
  std::int32_t CategorieIA = 0;
  std::int32_t AcknowUnitType = 0;
  std::int32_t TypeForAcknow = 0;
  std::int32_t Nationalite = 0;
  TFastToken10 MotherCountry;
  weakptr<TUniteDescriptor> UpgradeRequire;
  std::int32_t Factory = 0;
  evector<std::int32_t> ProductionPrice;
  std::int32_t MaxDeployableAmount = 0;
  evector<bool> ShowInMenu;
  std::int32_t ProductionTime = 0;
  std::int32_t UpgradePrice = 0;
  std::int32_t UpgradeTime = 0;
  bool IsUpgrade = false;
  std::int32_t CoutEtoile = 0;
  std::int32_t DureeTransitionArmeVersTransport = 0;
  std::int32_t DureeTransitionTransportVersArme = 0;
  std::uint8_t Key = 0;
  refptr<TUIResourceTexture> TextureForInterface;
  refptr<TUIResourceTexture> TextureTransportForInterface;
  refptr<TUIResourceTexture> TextureMotherCountryForInterface;
  std::int32_t NbUniteInCompagnieToSpawn = 0;
  std::int32_t NbUniteInCompagnieMax = 0;
  float EspaceEntreMembreCompany = 0.0f;
  std::int32_t UnitMovingType = 0;

protected:
  // Replaces the weapon manager that the weapon queries use (a building fires with its defence
  // unit's).
  void SetEffectiveWeaponManager(refptr<const TWeaponManagerModuleDescriptor> manager) {
    EffectiveWeaponManager = std::move(manager);
  }

private:
  // The after-load steps.
  void RegisterInUpgradeMap();
  void DeriveSpeedAndWeaponManager();
  void DeriveWarmode();
  void DeriveWeapons();
  std::int32_t ComputeUnitFamily() const;
  // The ammunition of the weapon chosen against the target: the weapon manager's choice of that
  // mode in the tactical game, else the table's best weapon for the target's family.
  const TAmmunition *ChosenAmmunition(const TShotTarget &target, std::int32_t mode,
                                      TWeaponManagerModuleDescriptor::EBest table) const;
  // The maximum range of the weapon's ammunition (0 for none).
  static float MaxRangeOf(const TMountedWeaponDescriptor *weapon);

  std::uint32_t InitialFlags[4] = {0, 0, 0, 0};
  refptr<const TWeaponManagerModuleDescriptor> EffectiveWeaponManager;
  std::int32_t FirepowerStars[kArmorFamilyCount] = {};
  std::int32_t MaxArmorPiercing = 0;
  std::int32_t WarmodeValue = 0;
  std::int32_t SpeedCategory = 0;
  evector<refptr<TWeaponDetail>> WeaponDetails;
  bool ActualShowInMenu = false;
  std::uint32_t ActualProductionPrice = 0;
  std::int32_t ArmorThickness = 0;
  std::int32_t UnitFamily = 0;
  bool DepictionFacade = false;
  bool InNationList = false;
};

} // namespace Qelvane::IA
