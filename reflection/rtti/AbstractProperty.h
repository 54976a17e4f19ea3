// A property descriptor: how one named property of a reflected class is read and written on any
// object of that class. Each class keeps its descriptors in its meta-class's property table under
// their 16-bit name token; the data loader sets properties from atoms, the writer and the object
// database read them into atoms, and Clone copies them, so a class publishes a member once and
// every generic service can reach it.
//
// This is the root of the descriptor families: ITypedProperty<V> adds typed access
// (reflection/rtti/TypedProperty.h); TPropertyFastAndDumbReadWriteField<T> reaches a member at a
// fixed offset and TProperty<T, C> goes through accessors of the class.
#pragma once

#include "reflection/rtti/Atom.h"
#include "reflection/rtti/RefCountable.h"
#include "reflection/rtti/ReflectionTokens.h"

#include <cstdint>

namespace Qelvane::RTTI {

class TBaseClass;
class TAbstractPropertyTraits;

class IAbstractProperty : public TRefCountableWithVirtualDestructor {
public:
  // A descriptor of the property of that name (interned).
  explicit IAbstractProperty(const char *name) : Name(name) {}
  explicit IAbstractProperty(TPropertyNameToken name) : Name(name) {}

  // The value type's code (the shared table of value-type codes).
  virtual std::int32_t GetTypeCode() const = 0;
  // Whether the property can be read.
  virtual bool IsReadable() const { return true; }
  // Whether the property can be written.
  virtual bool IsWritable() const { return true; }
  // True for properties that copies and writers must skip.
  virtual bool GetAccessFlag() const { return false; }
  // Copies the property's value from one object to another of the same class.
  virtual void CopyValue(const TBaseClass &from, TBaseClass &to) const = 0;
  // A new atom (count 0 once the returned handle is dropped) holding the current value.
  virtual TAtomRef CreateAtom(const TBaseClass &object) const = 0;
  // Converts the atom to the property's type (CastAtom) and stores it. Throws EInvalidCast when it
  // cannot be converted (or, for object references, when the object is of another class); the
  // object then keeps its value.
  virtual void SetFromAtom(TBaseClass &object, const TAtomRef &atom) const = 0;
  // The traits of the value type.
  virtual const TAbstractPropertyTraits &GetTraits() const = 0;
  // Extra traits of dynamic descriptors; null for every descriptor of this layer.
  virtual const TAbstractPropertyTraits *GetDynamicTraits() const { return nullptr; }

  // The property's name token.
  TPropertyNameToken GetName() const { return Name; }

private:
  TPropertyNameToken Name;
};

} // namespace Qelvane::RTTI
