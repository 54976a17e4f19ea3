#include "ia/data/LocalisedTexts.h"

#include <atomic>

namespace Qelvane::IA {
namespace {
// Read by the simulation and the interface threads, set by the localisation layer.
std::atomic<const ILocalisedTexts *> InstalledLocalisedTexts{nullptr};
} // namespace

void ILocalisedTexts::Install(const ILocalisedTexts *texts) {
  InstalledLocalisedTexts.store(texts, std::memory_order_release);
}

TQelString<char16_t> ILocalisedTexts::Find(TLocalisationToken dictionary,
                                           TLocalisationToken text) {
  const ILocalisedTexts *texts = InstalledLocalisedTexts.load(std::memory_order_acquire);
  if (texts == nullptr || text == TLocalisationToken()) {
    return {};
  }
  return texts->LookUpText(dictionary, text);
}

} // namespace Qelvane::IA
