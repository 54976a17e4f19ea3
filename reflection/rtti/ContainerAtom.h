// The common shape of the list and dictionary atoms: an ordered vector of element references with
// room for 16 elements inside the atom, so short lists and dictionaries cost one region block and
// no heap allocation; longer ones take one heap block. Elements may be empty references.
#pragma once

#include "core/runtime/Vector.h"
#include "reflection/rtti/Atom.h"

#include <cstddef>
#include <cstdint>

namespace Qelvane::RTTI {

template <class Derived, class E, std::int32_t Code> class TContainerAtom : public TAbstractAtom {
public:
  // Elements kept inside the atom before a heap block is needed.
  static constexpr std::uint32_t InPlaceElements = 16;
  using TElement = E;
  using TElements = TContiguousVectorWithInSituStorage<E, InPlaceElements>;

  // Empty.
  TContainerAtom() = default;
  // A copy of the elements (each shared): up to 16 in place, more in a block of exactly the count.
  explicit TContainerAtom(const TElements &elements) : Elements(elements) {}
  // Takes the vector over (its heap block, or its in-place elements one by one); the source is
  // left empty.
  explicit TContainerAtom(TElements &&elements) : Elements(std::move(elements)) {}
  // Releases the elements from the last to the first.
  ~TContainerAtom() override = default;

  std::int32_t GetTypeCode() const override { return Code; }
  // True when there is no element.
  bool IsDefault() const override { return Elements.empty(); }
  // Same count, then element by element in order (stops at the first difference).
  bool Equals(const TAbstractAtom &other) const override;
  // The target shares this atom's elements (assignment rule of the in-situ vector).
  void CopyValueTo(TAbstractAtom &other) const override;
  TAbstractAtom *CopyConstructAt(void *memory, void *unused) const override;
  void SwapValue(TAbstractAtom &other) override;
  // New element atoms, each present element cloned; empty elements stay empty at their place.
  TAbstractAtom *Clone() const override;

  // Blocks of the region of the container's code.
  static void *operator new(std::size_t size);
  static void operator delete(void *block) noexcept;
  static void *operator new(std::size_t, void *where) noexcept { return where; }
  static void operator delete(void *, void *) noexcept {}

  TElements Elements;
};

} // namespace Qelvane::RTTI
