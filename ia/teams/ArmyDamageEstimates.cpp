#include "ia/teams/ArmyDamageEstimates.h"

#include "ia/GameType.h"
#include "ia/gameplay/UniteDescriptor.h"

#include <algorithm>
#include <cmath>

namespace Qelvane::IA {
namespace {

bool ArmyFamilyInRange(std::int32_t family) {
  return family >= 0 && family < kArmorFamilyCount;
}

} // namespace

float ExpectedSalvoDamage(const TAmmunition &ammunition, const TUniteDescriptor &target,
                          float distance) {
  const bool tactical = IsKordane();
  float damage = ammunition.GetEfficiency(ammunition.Arme, target.GetArmorFamily()) *
                 (tactical ? ammunition.PhysicalDamages : ammunition.Puissance);
  float spread = std::tan(ammunition.AngleDispersion) * distance;
  if (ammunition.ProjectileType == 0) {
    spread *= 1.0f - ammunition.GetHitRollRuleValue();
  }
  if (spread > 0.0f) {
    const float splash =
        tactical ? ammunition.RadiusSplashPhysicalDamages : ammunition.RayonPinned;
    const float radius = target.Radius;
    const float sure = kSalvoSureSplashShare * splash + radius;
    const float share = ((splash + radius - sure) * kSalvoSplashWeight + sure) / spread;
    damage *= std::min(share, 1.0f);
  }
  if (ammunition.NbTirParSalves > 0) {
    damage *= float(ammunition.NbTirParSalves);
  }
  return damage;
}

float GetDamagePotential(const TUniteDescriptor &shooter, const TUniteDescriptor &target,
                         bool unlimitedAsOne) {
  const TWeaponManagerModuleDescriptor *manager = shooter.WeaponDescriptor.Get();
  if (manager == nullptr) {
    return 0.0f;
  }
  float total = 0.0f;
  for (const refptr<TTurretDescriptor> &turret : manager->TurretDescriptorList) {
    if (turret == nullptr) {
      continue;
    }
    for (const refptr<TMountedWeaponDescriptor> &weapon : turret->MountedWeaponDescriptorList) {
      if (weapon == nullptr || weapon->Ammunition == nullptr) {
        continue;
      }
      std::int32_t salvos = manager->GetSalvoCount(weapon->SalvoStockIndex);
      if (salvos < 0 && unlimitedAsOne) {
        salvos = 1;
      }
      const TAmmunition &ammunition = *weapon->Ammunition;
      const float damage = ExpectedSalvoDamage(ammunition, target, ammunition.PorteeMinimale);
      if (salvos < 0 && damage > 0.0f) {
        return kUnlimitedDamagePotential;
      }
      total += float(salvos) * damage;
    }
  }
  return total;
}

float GetKindDamageRate(const TUniteDescriptor &kind, std::int32_t family) {
  const TWeaponManagerModuleDescriptor *manager = kind.WeaponDescriptor.Get();
  if (manager == nullptr || !ArmyFamilyInRange(family)) {
    return 0.0f;
  }
  return manager->GetFirepowerAgainstFamily(family);
}

bool KindDamagesFamily(const TUniteDescriptor &kind, std::int32_t family) {
  const TWeaponManagerModuleDescriptor *manager = kind.WeaponDescriptor.Get();
  return manager != nullptr && ArmyFamilyInRange(family) &&
         (manager->GetDamageMask() >> std::uint32_t(family) & 1u) != 0;
}

bool KindPassesArmedTests(const TUniteDescriptor &kind) {
  const TWeaponManagerModuleDescriptor *manager = kind.WeaponDescriptor.Get();
  return manager != nullptr && !kind.HasFlag(TUniteDescriptor::kFlagAvion) &&
         manager->HasArmedSwitch() && manager->GetFirstWeapon() != nullptr;
}

} // namespace Qelvane::IA
