// An atom is the engine's typed value cell: a small counted object, taken from a size-class
// region, that holds one value of one of the reflection's value types and names that type by a
// type code. Values travel without static types in atoms: property descriptors read and write
// members through them, the data loader builds them from stored values, the object database
// answers path queries with them, and conversions turn one code into another.
//
// Atoms are held through TAtomRef; their count is a plain integer, so an atom graph belongs to
// one thread at a time. TAtom<T> (the atom of one value type) is defined where it is built;
// everyone else makes atoms with NewAtom or MakeAtom and reads them with GetAtomValue.
#pragma once

#include "core/memory/RefPtr.h"
#include "reflection/rtti/RefCountable.h"

#include <cstdint>

namespace Qelvane::RTTI {

class TAbstractAtom : public TRefCountableWithVirtualDestructor {
public:
  // The code of the held value; constant per class.
  virtual std::int32_t GetTypeCode() const = 0;
  // True when the held value equals its type's default (0, empty, null; -0.0 is, NaN is not).
  virtual bool IsDefault() const = 0;
  // True when the other atom is of the same class and holds an equal value (IEEE for floats,
  // element by element in order for composites); false for an atom of another class.
  virtual bool Equals(const TAbstractAtom &other) const = 0;
  // Stores a copy of the value into the other atom, which keeps its identity and count (composites
  // share their elements). Throws EInvalidCast (other's code, own code) for an atom of another
  // class, which is left unchanged.
  virtual void CopyValueTo(TAbstractAtom &other) const = 0;
  // Builds a copy of this atom (count 0) in memory of this atom's region; the second argument is
  // ignored.
  virtual TAbstractAtom *CopyConstructAt(void *memory, void *unused) const = 0;
  // Exchanges the values of the two atoms; counts stay. Throws EInvalidCast (other's code, own
  // code) for an atom of another class; nothing changes then.
  virtual void SwapValue(TAbstractAtom &other) = 0;
  // A new independent atom (count 0) from the region; composites clone their elements.
  virtual TAbstractAtom *Clone() const = 0;
};

// The counted handle through which atoms are held.
using TAtomRef = refptr<TAbstractAtom>;

// The atom of one value type (reflection/rtti/AtomTemplate.h).
template <class T> class TAtom;

// A new atom holding a copy of the value, count 0, from the region of its code. T is one of the
// atom value types (reflection/rtti/AtomValueCode.h).
template <class T> TAbstractAtom *NewAtom(const T &value);

// The held value of an atom of T's class. Throws EInvalidCast (T's code, the atom's code) when the
// atom is of another class.
template <class T> const T &GetAtomValue(const TAbstractAtom &atom);

// A new atom holding a copy of the value, already held.
template <class T> TAtomRef MakeAtom(const T &value) {
  return TAtomRef(NewAtom<T>(value));
}

} // namespace Qelvane::RTTI
