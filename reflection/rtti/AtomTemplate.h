// The atom of one value type: the value in place after the count, the operations by the value
// type's own copy, assignment and equality (so strings share their block, counted references take
// a reference, storages copy deeply, floats compare as IEEE numbers). Only the sources that build
// the atom classes include this; everyone else goes through Atom.h.
#pragma once

#include "reflection/rtti/Atom.h"
#include "reflection/rtti/AtomConversionException.h"
#include "reflection/rtti/AtomPools.h"
#include "reflection/rtti/AtomValueCode.h"

#include <cstddef>
#include <new>
#include <typeinfo>
#include <utility>

namespace Qelvane::RTTI {

template <class T> class TAtom final : public TAbstractAtom {
public:
  static constexpr std::int32_t Code = TAtomValueCode<T>::Value;
  static constexpr EAtomRegion Region = GetAtomRegionOfTypeCode(Code);

  // Count 0, the value copied in.
  explicit TAtom(const T &value) : Value(value) {}

  std::int32_t GetTypeCode() const override { return Code; }
  bool IsDefault() const override { return Value == T(); }
  bool Equals(const TAbstractAtom &other) const override {
    const TAtom *same = SameClass(other);
    return same != nullptr && Value == same->Value;
  }
  void CopyValueTo(TAbstractAtom &other) const override {
    TAtom *same = const_cast<TAtom *>(SameClass(other));
    if (same == nullptr) {
      throw EInvalidCast(other.GetTypeCode(), Code);
    }
    same->Value = Value;
  }
  TAbstractAtom *CopyConstructAt(void *memory, void *) const override {
    return ::new (memory) TAtom(Value);
  }
  void SwapValue(TAbstractAtom &other) override {
    TAtom *same = const_cast<TAtom *>(SameClass(other));
    if (same == nullptr) {
      throw EInvalidCast(other.GetTypeCode(), Code);
    }
    using std::swap;
    swap(Value, same->Value);
  }
  TAbstractAtom *Clone() const override { return new TAtom(Value); }

  static void *operator new(std::size_t size) { return AllocateAtomBlock(Region, size); }
  static void operator delete(void *block) noexcept { FreeAtomBlock(Region, block); }
  static void *operator new(std::size_t, void *where) noexcept { return where; }
  static void operator delete(void *, void *) noexcept {}

  // The other atom as this class, or null. Code 27 has two atom classes, told apart by type.
  static const TAtom *SameClass(const TAbstractAtom &other) {
    if (other.GetTypeCode() != Code) {
      return nullptr;
    }
    if constexpr (Code == TypeCode::RefCountableThreadSafe) {
      if (typeid(other) != typeid(TAtom)) {
        return nullptr;
      }
    }
    return static_cast<const TAtom *>(&other);
  }

  T Value;
};

template <class T> TAbstractAtom *NewAtom(const T &value) {
  return new TAtom<T>(value);
}

template <class T> const T &GetAtomValue(const TAbstractAtom &atom) {
  const TAtom<T> *same = TAtom<T>::SameClass(atom);
  if (same == nullptr) {
    throw EInvalidCast(TAtom<T>::Code, atom.GetTypeCode());
  }
  return same->Value;
}

} // namespace Qelvane::RTTI
