// How the composite atoms (pair, list, dictionary) treat one element reference. An element may be
// empty: an empty element is default, equals only another empty element, and clones to empty.
#pragma once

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

} // namespace Qelvane::RTTI
