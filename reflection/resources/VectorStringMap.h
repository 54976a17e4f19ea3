// A small map from narrow strings to file names kept as a vector of pairs: cheap to read from
// data as a dictionary, normalised once into key order before use.
#pragma once

#include "core/runtime/FileName.h"
#include "core/runtime/QelString.h"
#include "core/runtime/Vector.h"
#include "reflection/rtti/PropertyExchange.h"

namespace Qelvane {

class TVectorStringMap : public evector<QelPair<TQelString<char>, TFileName>> {
public:
  using TEntry = QelPair<TQelString<char>, TFileName>;

  // Puts the pairs in key order (stable) and keeps only the first pair of each key.
  void Normalise();
  bool IsSorted() const { return Sorted; }

private:
  bool Sorted = false;
};

} // namespace Qelvane

namespace Qelvane::RTTI {
// Read and written as a dictionary, like the vector of pairs it is.
template <> struct TListContainerOf<TVectorStringMap> {
  using TElement = TVectorStringMap::TEntry;
};
} // namespace Qelvane::RTTI
