#include "ia/rules/KordaneUnitNamesDico.h"

#include "ia/data/FieldRegistration.h"
#include "ia/world/World.h"
#include "reflection/rtti/ClassImplementation.h"

#include <atomic>

namespace Qelvane::IA {

QEL_IMPLEMENT_CLASS(TKordaneUnitNamesDico, 0, &TKordaneUnitNamesDico::RegisterProperties)

namespace {
std::atomic<const IUnitNameLists *> UnitNameListsSource{nullptr};
} // namespace

void TKordaneUnitNamesDico::RegisterProperties(RTTI::TMetaClass *metaClass) {
  using Self = TKordaneUnitNamesDico;
  RegisterFieldProperty(metaClass, "NationToDicoToken", &Self::NationToDicoToken);
  RegisterFieldProperty(metaClass, "DefaultNameIfNotFound", &Self::DefaultNameIfNotFound);
}

void TKordaneUnitNamesDico::SetNameLists(const IUnitNameLists *lists) {
  UnitNameListsSource.store(lists, std::memory_order_release);
}

TQelString<char16_t> TKordaneUnitNamesDico::GetUnitName(TCountryToken country) const {
  const IUnitNameLists *lists = UnitNameListsSource.load(std::memory_order_acquire);
  const auto *entry = NationToDicoToken.Find(country);
  if (entry == nullptr || entry->second == TLocalisationToken() || lists == nullptr ||
      !lists->HasList(entry->second)) {
    return DefaultNameIfNotFound;
  }
  const std::uint32_t size = lists->GetListSize(entry->second);
  // An empty list names nothing: the default serves, and no number is drawn.
  if (size == 0) {
    return DefaultNameIfNotFound;
  }
  TWorld *world = TWorld::GetInstance();
  const float draw = world != nullptr ? world->RandomUnitFloat() : 0.0f;
  return lists->GetListEntry(entry->second, PickIndex(draw, size));
}

std::uint32_t TKordaneUnitNamesDico::PickIndex(float draw, std::uint32_t size) {
  const auto index = std::uint32_t(draw * float(size));
  return index < size ? index : size - 1;
}

} // namespace Qelvane::IA
