// The bodies of TContainerAtom, built once per container atom class in its source file.
#pragma once

#include "reflection/rtti/AtomConversionException.h"
#include "reflection/rtti/AtomPools.h"
#include "reflection/rtti/CompositeAtomElement.h"
#include "reflection/rtti/ContainerAtom.h"

#include <new>

namespace Qelvane::RTTI {

template <class D, class E, std::int32_t Code>
bool TContainerAtom<D, E, Code>::Equals(const TAbstractAtom &other) const {
  if (other.GetTypeCode() != Code) {
    return false;
  }
  const TElements &theirs = static_cast<const TContainerAtom &>(other).Elements;
  if (theirs.size() != Elements.size()) {
    return false;
  }
  for (std::uint32_t i = 0; i < Elements.size(); ++i) {
    if (!AtomElementEquals(Elements[i], theirs[i])) {
      return false;
    }
  }
  return true;
}

template <class D, class E, std::int32_t Code>
void TContainerAtom<D, E, Code>::CopyValueTo(TAbstractAtom &other) const {
  if (other.GetTypeCode() != Code) {
    throw EInvalidCast(other.GetTypeCode(), Code);
  }
  // The target may hold the last reference to this atom among the elements it releases.
  const TAtomRef keepAlive(const_cast<TContainerAtom *>(this));
  static_cast<TContainerAtom &>(other).Elements = Elements;
}

template <class D, class E, std::int32_t Code>
TAbstractAtom *TContainerAtom<D, E, Code>::CopyConstructAt(void *memory, void *) const {
  return ::new (memory) D(Elements);
}

template <class D, class E, std::int32_t Code>
void TContainerAtom<D, E, Code>::SwapValue(TAbstractAtom &other) {
  if (other.GetTypeCode() != Code) {
    throw EInvalidCast(other.GetTypeCode(), Code);
  }
  Elements.Swap(static_cast<TContainerAtom &>(other).Elements);
}

template <class D, class E, std::int32_t Code>
TAbstractAtom *TContainerAtom<D, E, Code>::Clone() const {
  TElements copies;
  copies.Reserve(Elements.size());
  for (const E &element : Elements) {
    copies.push_back(CloneAtomElement(element));
  }
  return new D(std::move(copies));
}

template <class D, class E, std::int32_t Code>
void *TContainerAtom<D, E, Code>::operator new(std::size_t size) {
  return AllocateAtomBlock(GetAtomRegionOfTypeCode(Code), size);
}

template <class D, class E, std::int32_t Code>
void TContainerAtom<D, E, Code>::operator delete(void *block) noexcept {
  FreeAtomBlock(GetAtomRegionOfTypeCode(Code), block);
}

} // namespace Qelvane::RTTI
