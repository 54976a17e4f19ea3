// A property descriptor: how one named property of a reflected class is read and written on any
// object of that class. Each class keeps its descriptors in its meta-class's property table under
// their 16-bit name token; the data loader, the writer and Clone go through them, so a class
// publishes a member once and every generic service can reach it.
//
// This is the root of the descriptor families; typed access, atoms and traits are added by the
// typed descriptors built on it.
#pragma once

#include "reflection/rtti/RefCountable.h"
#include "reflection/rtti/ReflectionTokens.h"

#include <cstdint>

namespace Qelvane::RTTI {

class TBaseClass;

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

  // The property's name token.
  TPropertyNameToken GetName() const { return Name; }

private:
  TPropertyNameToken Name;
};

} // namespace Qelvane::RTTI
