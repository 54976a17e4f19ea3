#include "reflection/rtti/PairAtom.h"

#include "reflection/rtti/AtomConversionException.h"
#include "reflection/rtti/AtomPools.h"
#include "reflection/rtti/CompositeAtomElement.h"
#include "reflection/rtti/TypeCodes.h"

#include <new>

namespace Qelvane::RTTI {

TPairAtom::~TPairAtom() {
  Second = nullptr;
  First = nullptr;
}

std::int32_t TPairAtom::GetTypeCode() const {
  return TypeCode::Pair;
}

bool TPairAtom::IsDefault() const {
  return AtomElementIsDefault(First) && AtomElementIsDefault(Second);
}

bool TPairAtom::Equals(const TAbstractAtom &other) const {
  if (other.GetTypeCode() != TypeCode::Pair) {
    return false;
  }
  const auto &pair = static_cast<const TPairAtom &>(other);
  return AtomElementEquals(First, pair.First) && AtomElementEquals(Second, pair.Second);
}

void TPairAtom::CopyValueTo(TAbstractAtom &other) const {
  if (other.GetTypeCode() != TypeCode::Pair) {
    throw EInvalidCast(other.GetTypeCode(), TypeCode::Pair);
  }
  // The target may hold the last reference to this atom among the elements it releases.
  const TAtomRef keepAlive(const_cast<TPairAtom *>(this));
  auto &pair = static_cast<TPairAtom &>(other);
  pair.First = First;
  pair.Second = Second;
}

TAbstractAtom *TPairAtom::CopyConstructAt(void *memory, void *) const {
  return ::new (memory) TPairAtom(First, Second);
}

void TPairAtom::SwapValue(TAbstractAtom &other) {
  if (other.GetTypeCode() != TypeCode::Pair) {
    throw EInvalidCast(other.GetTypeCode(), TypeCode::Pair);
  }
  auto &pair = static_cast<TPairAtom &>(other);
  std::swap(First, pair.First);
  std::swap(Second, pair.Second);
}

TAbstractAtom *TPairAtom::Clone() const {
  TAtomRef first = CloneAtomElement(First);
  TAtomRef second = CloneAtomElement(Second);
  return new TPairAtom(std::move(first), std::move(second));
}

void *TPairAtom::operator new(std::size_t size) {
  return AllocateAtomBlock(EAtomRegion::Small, size);
}

void TPairAtom::operator delete(void *block) noexcept {
  FreeAtomBlock(EAtomRegion::Small, block);
}

} // namespace Qelvane::RTTI
