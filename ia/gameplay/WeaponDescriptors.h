// The armour, ammunition, mounted-weapon, turret and weapon-manager descriptors as unit kinds
// read them. A unit kind rates its firepower, picks its weapons and answers range questions
// through these classes; the combat layer completes them in place with their data properties,
// the tables its weapon manager builds on load and its weapon choice. Until then their queries
// answer "nothing": no weapon, no range, no damage. Tests derive them to give answers.
#pragma once

#include "core/memory/RefPtr.h"
#include "core/runtime/LocalisationToken.h"
#include "core/runtime/Vector.h"
#include "ia/modular/ModuleDescriptor.h"
#include "reflection/rtti/BaseClass.h"

#include <cstdint>

namespace Qelvane::IA {

class TModularUnitInstance;

// Armour families run from 0 to 15.
constexpr std::int32_t kArmorFamilyCount = 16;

// What a weapon query needs of a target unit: the unit (its kind chooses ammunition ranges), its
// armour family and whether it carries flag 107 (a target every weapon may shoot at).
struct TShotTarget {
  const TModularUnitInstance *Unit = nullptr;
  std::int32_t ArmorFamily = -1;
  bool AnyWeaponTarget = false;
};

class TArmorDescriptor : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TArmorDescriptor, RTTI::TBaseClass)
  // The armour family (0 to 15, "type").
  std::int32_t type = 0;
  // The armour's name ("UNITES" dictionary).
  TLocalisationToken NameToken;
};

class TAmmunition : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TAmmunition, RTTI::TBaseClass)
  // The damage rate against an armour family for a shooter of the given size; 0 in the bare
  // class.
  virtual float GetDamageRate(std::int32_t family, std::int32_t shooterSize) const;
  // The range against the target, by the target's kind; the maximum range in the bare class.
  virtual float GetRangeAgainst(const TShotTarget &target) const;
  // The minimum range against the target; the minimum range in the bare class.
  virtual float GetMinRangeAgainst(const TShotTarget &target) const;
  // The efficiency table's entry for the row (a weapon class, `Arme`) and the armour family; 0 in
  // the bare class.
  virtual float GetEfficiency(std::int32_t arme, std::int32_t family) const;
  // The value of the ammunition's hit-probability rule; 0 in the bare class (no rule).
  virtual float GetHitRollRuleValue() const;

  // Armour-piercing class: 5 to 24 pierce armour, 0 to 2 are bullets, 1 small arms.
  std::int32_t Arme = 0;
  std::int32_t ProjectileType = 0;
  float Puissance = 0.0f;
  float PhysicalDamages = 0.0f;
  float PorteeMaximale = 0.0f;
  float PorteeMinimale = 0.0f;
  bool TirIndirect = false;
  // Spread angle of the shots (radians), splash radii of physical damage and of pinning.
  float AngleDispersion = 0.0f;
  float RadiusSplashPhysicalDamages = 0.0f;
  float RayonPinned = 0.0f;
  // Shots per salvo (0 or less: no salvo).
  std::int32_t NbTirParSalves = 0;
};

class TMountedWeaponDescriptor : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TMountedWeaponDescriptor, RTTI::TBaseClass)
  refptr<TAmmunition> Ammunition;
  bool TirEnMouvement = false;
  // Index into the weapon manager's `Salves`; negative: the weapon has no salvo stock.
  std::int32_t SalvoStockIndex = -1;
};

class TTurretDescriptor : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TTurretDescriptor, RTTI::TBaseClass)
  evector<refptr<TMountedWeaponDescriptor>> MountedWeaponDescriptorList;
};

class TWeaponManagerModuleDescriptor : public TModuleDescriptor {
  QEL_DECLARE_CLASS(TWeaponManagerModuleDescriptor, TModuleDescriptor)

  // The five best-weapon tables kept per armour family.
  enum class EBest : std::uint8_t {
    LongestRange,
    LongestDirectRange,
    LongestIndirectRange,
    SmallestMinRange,
    IndirectSmallestMinRange,
  };

  // Bit f: some weapon damages armour family f.
  virtual std::uint32_t GetDamageMask() const;
  // Bit f: some indirect-fire weapon damages armour family f.
  virtual std::uint32_t GetIndirectDamageMask() const;
  // The best weapon of the table for the family; null for none.
  virtual const TMountedWeaponDescriptor *GetBestWeapon(std::int32_t family, EBest table) const;
  // The tactical game's weapon choice against a target (mode 0 to 5); null for none.
  virtual const TMountedWeaponDescriptor *SelectWeapon(const TShotTarget &target,
                                                       std::int32_t mode) const;
  // The longest range of all weapons, of the indirect-fire ones, of the direct-fire ones.
  virtual float GetMaxRange() const;
  virtual float GetMaxIndirectRange() const;
  virtual float GetMaxDirectRange() const;
  // The indirect-fire weapon, not small arms (`Arme` other than 1), of largest minimum range.
  virtual const TMountedWeaponDescriptor *GetIndirectSupportMinRangeWeapon() const;
  // The longest-range weapon that is not small arms.
  virtual const TMountedWeaponDescriptor *GetLongestRangeSupportWeapon() const;
  // Some weapon fires while moving / fires indirectly / fires indirectly without being small arms.
  virtual bool HasWeaponFiringInMotion() const;
  virtual bool HasIndirectFireWeapon() const;
  virtual bool HasIndirectFireSupportWeapon() const;
  // The summed firepower against the family.
  virtual float GetFirepowerAgainstFamily(std::int32_t family) const;
  // The two armed tests of threat estimates: the manager's armed switch, and its reference weapon
  // (the first mounted weapon in turret order). The bare class is unarmed.
  virtual bool HasArmedSwitch() const;
  const TMountedWeaponDescriptor *GetFirstWeapon() const;
  // Salvos of the stock index; -1 (unlimited) for a negative index or one past `Salves`.
  std::int32_t GetSalvoCount(std::int32_t stockIndex) const;

  evector<refptr<TTurretDescriptor>> TurretDescriptorList;
  // Salvos per salvo stock index.
  evector<std::int32_t> Salves;
};

} // namespace Qelvane::IA
