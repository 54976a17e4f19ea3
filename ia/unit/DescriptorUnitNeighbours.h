// The world-side services that real units use: the base unit's neighbours answered from the
// unit's kind (TUniteDescriptor), the unit names dictionary and the world's alliance table. The
// world's owner installs one (TBaseUniteNeighbours::Install) where the simulation starts; the
// entries that belong to later subsystems keep the base class's documented fallbacks.
#pragma once

#include "ia/unit/BaseUniteServices.h"

namespace Qelvane::IA {

class TDescriptorUnitNeighbours : public TBaseUniteNeighbours {
public:
  // Teams: through their alliance numbers and the world's alliance table.
  bool AreEnemies(const TTeam *a, const TTeam *b) const override;
  bool AreAllied(const TTeam *a, const TTeam *b) const override;

  // The kind's values; a null kind gets the base class's fallbacks.
  TFlagSet GetInitialFlags(const TUniteDescriptor *descriptor) const override;
  // The kind's "StickToGround".
  bool IsOnGround(const TUniteDescriptor *descriptor) const override;
  // The kind's life and its pinned threshold (the game type picks the fields).
  float GetLifeValue(const TUniteDescriptor *descriptor) const override;
  float GetBaseLifeValue(const TUniteDescriptor *descriptor) const override;
  // Side 0 the main armour, 1 to 4 front, sides, rear, top: its armour type.
  bool GetArmour(const TUniteDescriptor *descriptor, std::int32_t side,
                 std::int32_t &kind) const override;
  std::int32_t GetMovementKind(const TUniteDescriptor *descriptor) const override;
  // The kind's speed after loading (no script changes it yet, so current and base agree).
  float GetSpeed(const TUniteDescriptor *descriptor, bool base) const override;
  float GetDetection(const TUniteDescriptor *descriptor) const override;
  // The unit family derived after loading.
  std::int32_t GetUnitKind(const TUniteDescriptor *descriptor) const override;
  bool GetMainArmour(const TUniteDescriptor *descriptor, std::int32_t &kind) const override;
  // The kind's name in the menus ("UNITES" dictionary), the separator " + " unused without a
  // second kind.
  TQelString<char16_t> GetComposedName(const TUniteDescriptor *descriptor) const override;
  // The dictionary's name for the kind's mother country (its default without a dictionary).
  TQelString<char16_t> DrawUnitName(const TUniteDescriptor *descriptor) override;
  std::int32_t GetPriceForLevel(const TUniteDescriptor *descriptor,
                                std::uint32_t level) const override;
  void GetLargestRanges(const TUniteDescriptor *descriptor, float &indirect,
                        float &direct) const override;
};

} // namespace Qelvane::IA
