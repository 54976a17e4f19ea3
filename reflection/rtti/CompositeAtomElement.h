// How the composite atoms (pair, list, dictionary) treat one element reference. An element may be
// empty: an empty element is default, equals only another empty element, and clones to empty.
#pragma once

#include "core/math/QelVector.h"
#include "reflection/rtti/Atom.h"

namespace Qelvane::RTTI {

// True when both are empty, or both present and Equals.
inline bool AtomElementEquals(const TAtomRef &a, const TAtomRef &b) {
  if (!a || !b) {
    return !a && !b;
  }
  return a->Equals(*b);
}

// True when empty or default.
inline bool AtomElementIsDefault(const TAtomRef &element) {
  return !element || element->IsDefault();
}

// An independent copy: empty stays empty.
inline TAtomRef CloneAtomElement(const TAtomRef &element) {
  return element ? TAtomRef(element->Clone()) : TAtomRef();
}

// A dictionary entry: both its key and its value compare, and both are cloned.
inline bool AtomElementEquals(const QelPair<TAtomRef, TAtomRef> &a,
                              const QelPair<TAtomRef, TAtomRef> &b) {
  return AtomElementEquals(a.first, b.first) && AtomElementEquals(a.second, b.second);
}

inline QelPair<TAtomRef, TAtomRef> CloneAtomElement(const QelPair<TAtomRef, TAtomRef> &element) {
  return QelPair<TAtomRef, TAtomRef>{CloneAtomElement(element.first),
                                     CloneAtomElement(element.second)};
}

} // namespace Qelvane::RTTI
