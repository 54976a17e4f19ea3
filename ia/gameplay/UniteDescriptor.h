// The description of one kind of unit: what it costs, which building produces it, which kinds it
// belongs to. Every unit points to its descriptor, and whatever needs a unit kind (saves,
// statistics, production, decks) passes descriptors around. Here the part of it that the match
// statistics use: its identifier and save reference, its "Factory", its 128-bit unit-kind mask
// and its price at an experience level; the rest of the kind's data joins it with the units.
#pragma once

#include "core/runtime/Vector.h"
#include "ia/ModularUnitDescriptor.h"

#include <cstdint>

namespace Qelvane::IA {

class TSaveWriter;
class TSaveReader;

class TUniteDescriptor : public TModularUnitDescriptor {
public:
  // Registers under the id (see TModularUnitDescriptor).
  explicit TUniteDescriptor(std::uint32_t descriptorId) : TModularUnitDescriptor(descriptorId) {}

  // The producing building ("Factory").
  std::int32_t GetFactory() const { return Factory; }
  void SetFactory(std::int32_t factory) { Factory = factory; }
  // Word 0 to 3 of the unit-kind mask.
  std::uint32_t GetUnitKindWord(std::uint32_t index) const { return UnitKindMask[index]; }
  void SetUnitKindWord(std::uint32_t index, std::uint32_t word) { UnitKindMask[index] = word; }
  // Whether bit n (0 to 127) of the unit-kind mask is set.
  bool HasUnitKindBit(std::uint32_t bit) const {
    return (UnitKindMask[bit / 32] >> (bit % 32) & 1u) != 0;
  }
  // The price table ("ProductionPrice"), by game-type index.
  const evector<std::int32_t> &GetProductionPrice() const { return ProductionPrice; }
  void SetProductionPrice(const evector<std::int32_t> &prices) { ProductionPrice = prices; }
  // The first price of the table, 0 when it is empty.
  std::int32_t GetBaseProductionPrice() const {
    return ProductionPrice.empty() ? 0 : ProductionPrice[0];
  }
  // The price factor of an experience level: 1.0 outside the tactical game type, else the level's
  // factor (1.0 for a level without one).
  static float GetLevelPriceFactor(std::uint32_t level);
  // The experience levels' price factors, by level (the experience level descriptors').
  static void SetLevelPriceFactors(const evector<float> &factors);
  // The price of one unit at the level: the base price times the level's factor, plus the other
  // descriptor's price at the level (a transport), in single precision truncated toward zero.
  std::int32_t GetPriceForLevel(std::uint32_t level, const TUniteDescriptor *other) const;

  // 4 bytes: the descriptor's identifier, 0 for none.
  static void SaveReference(const TUniteDescriptor *descriptor, TSaveWriter &writer);
  // Reads 4 bytes: the registered unit descriptor, null for 0 or an identifier of none.
  static TUniteDescriptor *LoadFromSave_IFP(TSaveReader &reader);

private:
  std::int32_t Factory = 0;
  std::uint32_t UnitKindMask[4] = {0, 0, 0, 0};
  evector<std::int32_t> ProductionPrice;
};

} // namespace Qelvane::IA
