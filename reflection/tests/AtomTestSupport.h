// Small atom builders shared by the reflection tests.
#pragma once

#include "reflection/rtti/VectorAtom.h"

#include <initializer_list>
#include <utility>

namespace Qelvane::RTTI::Testing {

// A list atom holding the given element atoms, in order.
inline TAtomRef MakeListAtom(std::initializer_list<TAtomRef> elements) {
  TVectorAtom::TElements atoms;
  for (const TAtomRef &element : elements) {
    atoms.push_back(element);
  }
  return TAtomRef(new TVectorAtom(std::move(atoms)));
}

} // namespace Qelvane::RTTI::Testing
