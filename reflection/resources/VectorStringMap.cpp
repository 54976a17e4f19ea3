#include "reflection/resources/VectorStringMap.h"

#include <algorithm>

namespace Qelvane {

void TVectorStringMap::Normalise() {
  std::stable_sort(begin(), end(),
                   [](const TEntry &a, const TEntry &b) { return a.first < b.first; });
  TEntry *last = std::unique(begin(), end(),
                             [](const TEntry &a, const TEntry &b) { return a.first == b.first; });
  Erase(last, end());
  Sorted = true;
}

} // namespace Qelvane
