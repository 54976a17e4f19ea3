#include "ia/gameplay/UniteDescriptor.h"

#include "ia/GameType.h"
#include "ia/data/SaveReferences.h"

namespace Qelvane::IA {
namespace {

evector<float> &UniteDescriptorLevelFactors() {
  static evector<float> factors;
  return factors;
}

} // namespace

float TUniteDescriptor::GetLevelPriceFactor(std::uint32_t level) {
  const evector<float> &factors = UniteDescriptorLevelFactors();
  if (!IsKordane() || level >= factors.size()) {
    return 1.0f;
  }
  return factors[level];
}

void TUniteDescriptor::SetLevelPriceFactors(const evector<float> &factors) {
  UniteDescriptorLevelFactors() = factors;
}

std::int32_t TUniteDescriptor::GetPriceForLevel(std::uint32_t level,
                                                const TUniteDescriptor *other) const {
  float price = float(GetBaseProductionPrice()) * GetLevelPriceFactor(level);
  if (other != nullptr) {
    price += float(other->GetPriceForLevel(level, nullptr));
  }
  return std::int32_t(price);
}

void TUniteDescriptor::SaveReference(const TUniteDescriptor *descriptor, TSaveWriter &writer) {
  SaveDescriptorReference(writer, descriptor);
}

TUniteDescriptor *TUniteDescriptor::LoadFromSave_IFP(TSaveReader &reader) {
  return dynamic_cast<TUniteDescriptor *>(LoadDescriptorReference(reader));
}

} // namespace Qelvane::IA
