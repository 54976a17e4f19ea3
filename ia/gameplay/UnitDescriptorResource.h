// The display tables and scale factors that unit kinds derive their interface values from when
// they load: armour labels and thicknesses, the firepower star thresholds per armour family, the
// ammunitions shown as one weapon line, the war-mode table and the fake factors that scale speeds
// and ranges for display. One object, loaded with the game data before the unit kinds; a kind
// loaded without it derives none of these values.
#pragma once

#include "core/memory/RefPtr.h"
#include "core/memory/Singleton.h"
#include "core/runtime/FastHashMap.h"
#include "core/runtime/HashWrap.h"
#include "core/runtime/LocalisationToken.h"
#include "core/runtime/Vector.h"
#include "ia/gameplay/WeaponDescriptors.h"
#include "reflection/rtti/BaseClass.h"

#include <cstdint>

namespace Qelvane::IA {

// Armour descriptors key the resource's tables by object.
struct TArmorReferenceHash {
  std::uint32_t operator()(const refptr<TArmorDescriptor> &armor) const {
    return HashWrap::HashPointer(armor.Get());
  }
};
template <class V>
using TArmorDescriptorMap = TFastHashMap<refptr<TArmorDescriptor>, V, TArmorReferenceHash>;

class TUnitDescriptorResource : public RTTI::TBaseClass,
                                public Meta::TSingleton<TUnitDescriptorResource, 0> {
  QEL_DECLARE_CLASS(TUnitDescriptorResource, RTTI::TBaseClass)
  // Every member, in declaration order.
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // A kind's war-mode value is one of the first three entries of `Warmode`.
  static constexpr std::uint32_t kWarmodeEntries = 3;
  // The star thresholds of a family: T[0] to T[3].
  static constexpr std::uint32_t kStarThresholds = 4;

  // The newest resource is the instance.
  TUnitDescriptorResource() : TSingleton(this) {}

  // After the base: a `Warmode` list under three entries or a threshold list under four is
  // reported as a data error; kinds then read missing entries as 0 and skip short lists.
  void QelLoaded(RTTI::TQelLoadedContext *context) override;

  // The war-mode entry, 0 past the list.
  std::int32_t GetWarmode(std::uint32_t index) const {
    return index < Warmode.size() ? Warmode[index] : 0;
  }

  TLocalisationToken UnitArmorToken;
  TLocalisationToken UnitArmorThicknessToken;
  TArmorDescriptorMap<std::int32_t> UnitArmorThicknessMap;
  evector<std::int32_t> Warmode;
  float SpeedFakeFactor = 0.0f;
  float SpeedPlaneFakeFactor = 0.0f;
  float WeaponDetailRangeFakeFactor = 0.0f;
  TArmorDescriptorMap<evector<std::int32_t>> WeaponDetailArmorStarInfosMap;
  evector<evector<refptr<TAmmunition>>> WeaponDetailWeaponsToMerge;
};

} // namespace Qelvane::IA
