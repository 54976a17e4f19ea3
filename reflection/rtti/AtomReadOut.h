// Typed code takes values out of atoms of any code through these routines: an atom of the
// wanted code is read directly, any other goes through CastAtom first (the temporary converted
// atom is always released). The builders make list and dictionary atoms from engine containers,
// one element atom per entry, and the readers fill in-situ vectors back from list atoms.
#pragma once

#include "core/runtime/Vector.h"
#include "reflection/rtti/Atom.h"
#include "reflection/rtti/DicoAtom.h"
#include "reflection/rtti/VectorAtom.h"

#include <cstdint>

namespace Qelvane {
template <typename C> class TQelString;
template <class T, int N> struct QelVector;
class TFileName;
} // namespace Qelvane

namespace Qelvane::RTTI {

class TBaseClass;
class TMetaClass;

// The value of an atom as T (an atom value type), converted through CastAtom when the atom has
// another code. Throws EInvalidCast when there is no conversion; the atom is not changed.
template <class T> T AtomTo(const TAtomRef &atom);

bool AtomToBool(const TAtomRef &atom);
std::int32_t AtomToInt(const TAtomRef &atom);
std::uint32_t AtomToUnsigned(const TAtomRef &atom);
float AtomToFloat(const TAtomRef &atom);
std::uint16_t AtomToUnsignedShort(const TAtomRef &atom);
TQelString<char> AtomToString(const TAtomRef &atom);
QelVector<float, 3> AtomToFloat3(const TAtomRef &atom);
QelVector<float, 4> AtomToFloat4(const TAtomRef &atom);
TFileName AtomToFileName(const TAtomRef &atom);
// A new counted reference to the object of an object atom (null allowed).
refptr<TBaseClass> AtomToObjectRef(const TAtomRef &atom);
// As AtomToObjectRef, and the object (when not null) must be of the required class or derived
// from it: otherwise EInvalidCast (9, 9). A null required class accepts any object.
refptr<TBaseClass> AtomToObjectRefOfClass(const TAtomRef &atom, const TMetaClass *required);

// A new list atom holding toAtom(element) for every element of the container, in order.
template <class Container, class ToAtom>
TAtomRef MakeVectorAtom(const Container &container, ToAtom &&toAtom) {
  TVectorAtom::TElements elements;
  elements.ReserveDiscarding(static_cast<std::uint32_t>(container.size()));
  for (const auto &element : container) {
    elements.push_back(TAtomRef(toAtom(element)));
  }
  return TAtomRef(new TVectorAtom(std::move(elements)));
}

// A new dictionary atom holding (keyToAtom(key), valueToAtom(value)) for every entry of the map,
// in entry order; each value atom is made before its key atom. Entries are read with
// KeyOf(entry) and ValueOf(entry).
template <class Map, class KeyOf, class ValueOf, class KeyToAtom, class ValueToAtom>
TAtomRef MakeDicoAtom(const Map &map, KeyOf &&keyOf, ValueOf &&valueOf, KeyToAtom &&keyToAtom,
                      ValueToAtom &&valueToAtom) {
  TDicoAtom::TElements elements;
  elements.ReserveDiscarding(static_cast<std::uint32_t>(map.size()));
  for (const auto &entry : map) {
    TAtomRef value(valueToAtom(valueOf(entry)));
    TAtomRef key(keyToAtom(keyOf(entry)));
    elements.push_back(TAtomKeyValue{std::move(key), std::move(value)});
  }
  return TAtomRef(new TDicoAtom(std::move(elements)));
}

// Fills the vector from a list atom, each element read as the element type (converted when its
// code differs). The atom itself is converted to a list first when it is not one. On a failure the
// partly filled vector is cleared and the exception passes on.
void ReadVectorAtom(const TAtomRef &list,
                    TContiguousVectorWithInSituStorage<std::int32_t, 16> &out);
void ReadVectorAtom(const TAtomRef &list, TContiguousVectorWithInSituStorage<float, 16> &out);
void ReadVectorAtom(const TAtomRef &list,
                    TContiguousVectorWithInSituStorage<TQelString<char>, 16> &out);

// Fills the vector with the objects of a list of object atoms (an element of another code is
// converted to an object reference, never read as one), each checked against the required class
// (null: any). On a failure (EInvalidCast; (9, 9) for an object of another class) the vector keeps
// its former contents.
void CollectRefPtrs(const TAtomRef &list, const TMetaClass *required,
                    TContiguousVectorWithInSituStorage<refptr<TBaseClass>, 16> &out);

} // namespace Qelvane::RTTI
