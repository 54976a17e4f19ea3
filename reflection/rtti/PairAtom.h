// The atom of a pair of values (type code 34): two element atoms, first and second, either of
// which may be empty. Pairs of data (an int pair, two object references) travel as such atoms.
#pragma once

#include "reflection/rtti/Atom.h"

#include <cstddef>
#include <utility>

namespace Qelvane::RTTI {

class TPairAtom final : public TAbstractAtom {
public:
  // Both elements empty.
  TPairAtom() = default;
  // Takes a reference on each element.
  TPairAtom(const TAtomRef &first, const TAtomRef &second) : First(first), Second(second) {}
  // Takes the two references over; the sources are left empty and no count changes.
  TPairAtom(TAtomRef &&first, TAtomRef &&second)
      : First(std::move(first)), Second(std::move(second)) {}
  // Releases second, then first.
  ~TPairAtom() override;

  std::int32_t GetTypeCode() const override;
  bool IsDefault() const override;
  bool Equals(const TAbstractAtom &other) const override;
  void CopyValueTo(TAbstractAtom &other) const override;
  TAbstractAtom *CopyConstructAt(void *memory, void *unused) const override;
  void SwapValue(TAbstractAtom &other) override;
  TAbstractAtom *Clone() const override;

  static void *operator new(std::size_t size);
  static void operator delete(void *block) noexcept;
  static void *operator new(std::size_t, void *where) noexcept { return where; }
  static void operator delete(void *, void *) noexcept {}

  TAtomRef First;
  TAtomRef Second;
};

} // namespace Qelvane::RTTI
