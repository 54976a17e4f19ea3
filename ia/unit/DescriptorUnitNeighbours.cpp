#include "ia/unit/DescriptorUnitNeighbours.h"

#include "ia/Team.h"
#include "ia/gameplay/UniteDescriptor.h"
#include "ia/gameplay/WeaponDescriptors.h"
#include "ia/rules/KordaneUnitNamesDico.h"

namespace Qelvane::IA {

bool TDescriptorUnitNeighbours::AreEnemies(const TTeam *a, const TTeam *b) const {
  return a != nullptr && b != nullptr && a->IsEnnemi(b);
}

bool TDescriptorUnitNeighbours::AreAllied(const TTeam *a, const TTeam *b) const {
  return a != nullptr && b != nullptr && (a == b || a->IsAllie(b));
}

TFlagSet TDescriptorUnitNeighbours::GetInitialFlags(const TUniteDescriptor *descriptor) const {
  if (descriptor == nullptr) {
    return TBaseUniteNeighbours::GetInitialFlags(descriptor);
  }
  const evector<std::uint32_t> bits = descriptor->GetInitialFlagSet();
  TFlagSet flags;
  flags.SetFromList(bits.data(), std::uint32_t(bits.size()));
  return flags;
}

bool TDescriptorUnitNeighbours::IsOnGround(const TUniteDescriptor *descriptor) const {
  return descriptor != nullptr && descriptor->StickToGround;
}

float TDescriptorUnitNeighbours::GetLifeValue(const TUniteDescriptor *descriptor) const {
  return descriptor != nullptr ? descriptor->GetMaxLife() : 0.0f;
}

float TDescriptorUnitNeighbours::GetBaseLifeValue(const TUniteDescriptor *descriptor) const {
  return descriptor != nullptr ? descriptor->GetPinnedThreshold() : 0.0f;
}

bool TDescriptorUnitNeighbours::GetArmour(const TUniteDescriptor *descriptor, std::int32_t side,
                                          std::int32_t &kind) const {
  const TArmorDescriptor *armor =
      descriptor != nullptr ? descriptor->GetArmorByIndex(side) : nullptr;
  if (armor == nullptr) {
    return false;
  }
  kind = armor->type;
  return true;
}

std::int32_t TDescriptorUnitNeighbours::GetMovementKind(const TUniteDescriptor *descriptor) const {
  return descriptor != nullptr ? descriptor->UnitMovingType : 0;
}

float TDescriptorUnitNeighbours::GetSpeed(const TUniteDescriptor *descriptor, bool) const {
  return descriptor != nullptr ? descriptor->GetReferenceSpeed() : 0.0f;
}

float TDescriptorUnitNeighbours::GetDetection(const TUniteDescriptor *descriptor) const {
  return descriptor != nullptr ? descriptor->GetDetectionBase() : 0.0f;
}

std::int32_t TDescriptorUnitNeighbours::GetUnitKind(const TUniteDescriptor *descriptor) const {
  return descriptor != nullptr ? descriptor->GetUnitFamily() : 0;
}

bool TDescriptorUnitNeighbours::GetMainArmour(const TUniteDescriptor *descriptor,
                                              std::int32_t &kind) const {
  const TArmorDescriptor *armor =
      descriptor != nullptr ? descriptor->GetArmorDescriptor() : nullptr;
  if (armor == nullptr) {
    return false;
  }
  kind = armor->type;
  return true;
}

TQelString<char16_t>
TDescriptorUnitNeighbours::GetComposedName(const TUniteDescriptor *descriptor) const {
  if (descriptor == nullptr) {
    return {};
  }
  return descriptor->GetNameInMenu(nullptr, TQelString<char16_t>(u" + "));
}

TQelString<char16_t> TDescriptorUnitNeighbours::DrawUnitName(const TUniteDescriptor *descriptor) {
  Note("UnitNames.Draw");
  const TKordaneUnitNamesDico *names = TKordaneUnitNamesDico::GetInstance();
  if (names == nullptr || descriptor == nullptr) {
    return {};
  }
  return names->GetUnitName(descriptor->MotherCountry);
}

std::int32_t TDescriptorUnitNeighbours::GetPriceForLevel(const TUniteDescriptor *descriptor,
                                                         std::uint32_t level) const {
  return descriptor != nullptr ? descriptor->GetPriceForLevel(level, nullptr) : 0;
}

void TDescriptorUnitNeighbours::GetLargestRanges(const TUniteDescriptor *descriptor,
                                                 float &indirect, float &direct) const {
  if (descriptor == nullptr) {
    TBaseUniteNeighbours::GetLargestRanges(descriptor, indirect, direct);
    return;
  }
  descriptor->GetMaxRanges(indirect, direct);
}

} // namespace Qelvane::IA
