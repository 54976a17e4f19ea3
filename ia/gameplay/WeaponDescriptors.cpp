#include "ia/gameplay/WeaponDescriptors.h"

#include "reflection/rtti/ClassImplementation.h"

namespace Qelvane::IA {

QEL_IMPLEMENT_CLASS(TArmorDescriptor, 0, nullptr)
QEL_IMPLEMENT_CLASS(TAmmunition, 0, nullptr)
QEL_IMPLEMENT_CLASS(TMountedWeaponDescriptor, 0, nullptr)
QEL_IMPLEMENT_CLASS(TTurretDescriptor, 0, nullptr)
QEL_IMPLEMENT_CLASS(TWeaponManagerModuleDescriptor, 0, nullptr)

float TAmmunition::GetDamageRate(std::int32_t, std::int32_t) const {
  return 0.0f;
}
float TAmmunition::GetEfficiency(std::int32_t, std::int32_t) const {
  return 0.0f;
}
float TAmmunition::GetHitRollRuleValue() const {
  return 0.0f;
}
float TAmmunition::GetRangeAgainst(const TShotTarget &) const {
  return PorteeMaximale;
}
float TAmmunition::GetMinRangeAgainst(const TShotTarget &) const {
  return PorteeMinimale;
}

std::uint32_t TWeaponManagerModuleDescriptor::GetDamageMask() const {
  return 0;
}
std::uint32_t TWeaponManagerModuleDescriptor::GetIndirectDamageMask() const {
  return 0;
}
const TMountedWeaponDescriptor *TWeaponManagerModuleDescriptor::GetBestWeapon(std::int32_t,
                                                                              EBest) const {
  return nullptr;
}
const TMountedWeaponDescriptor *TWeaponManagerModuleDescriptor::SelectWeapon(const TShotTarget &,
                                                                             std::int32_t) const {
  return nullptr;
}
float TWeaponManagerModuleDescriptor::GetMaxRange() const {
  return 0.0f;
}
float TWeaponManagerModuleDescriptor::GetMaxIndirectRange() const {
  return 0.0f;
}
float TWeaponManagerModuleDescriptor::GetMaxDirectRange() const {
  return 0.0f;
}
const TMountedWeaponDescriptor *
TWeaponManagerModuleDescriptor::GetIndirectSupportMinRangeWeapon() const {
  return nullptr;
}
const TMountedWeaponDescriptor *
TWeaponManagerModuleDescriptor::GetLongestRangeSupportWeapon() const {
  return nullptr;
}
bool TWeaponManagerModuleDescriptor::HasWeaponFiringInMotion() const {
  return false;
}
bool TWeaponManagerModuleDescriptor::HasIndirectFireWeapon() const {
  return false;
}
bool TWeaponManagerModuleDescriptor::HasIndirectFireSupportWeapon() const {
  return false;
}
float TWeaponManagerModuleDescriptor::GetFirepowerAgainstFamily(std::int32_t) const {
  return 0.0f;
}
bool TWeaponManagerModuleDescriptor::HasArmedSwitch() const {
  return false;
}
const TMountedWeaponDescriptor *TWeaponManagerModuleDescriptor::GetFirstWeapon() const {
  for (const refptr<TTurretDescriptor> &turret : TurretDescriptorList) {
    if (turret == nullptr) {
      continue;
    }
    for (const refptr<TMountedWeaponDescriptor> &weapon : turret->MountedWeaponDescriptorList) {
      if (weapon != nullptr) {
        return weapon.Get();
      }
    }
  }
  return nullptr;
}
std::int32_t TWeaponManagerModuleDescriptor::GetSalvoCount(std::int32_t stockIndex) const {
  if (stockIndex < 0 || std::uint32_t(stockIndex) >= Salves.size()) {
    return -1;
  }
  return Salves[std::uint32_t(stockIndex)];
}

} // namespace Qelvane::IA
