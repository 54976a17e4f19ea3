// The typed face of a property descriptor: its value read and written as the exchange type V
// (reflection/rtti/PropertyExchange.h), whatever the member's own type. Code that knows the
// value type statically (expressions, tools) reads and writes properties through it without
// atoms.
#pragma once

#include "reflection/rtti/AbstractProperty.h"
#include "reflection/rtti/PropertyExchange.h"

namespace Qelvane::RTTI {

template <class V> class ITypedProperty : public IAbstractProperty {
public:
  using TValue = V;
  using IAbstractProperty::IAbstractProperty;

  // The code of V.
  std::int32_t GetTypeCode() const override { return TExchangeTypeCode<V>::Value; }

  // The property's value on the object.
  virtual V GetValue(const TBaseClass &object) const = 0;
  // Stores the value into the object's property.
  virtual void SetValue(TBaseClass &object, const V &value) const = 0;
};

// The code shared by the field descriptors of one exchange type: the member's offset.
template <class V> class TBasePropertyFastAndDumbReadWriteField : public ITypedProperty<V> {
public:
  TBasePropertyFastAndDumbReadWriteField(const char *name, std::int32_t offset)
      : ITypedProperty<V>(name), Offset(offset) {}

  // Bytes from the start of the object to the member.
  std::int32_t GetOffset() const { return Offset; }

protected:
  std::int32_t Offset;
};

// The code shared by the accessor descriptors of one exchange type.
template <class V> class TPropertyBase : public ITypedProperty<V> {
public:
  using ITypedProperty<V>::ITypedProperty;
};

} // namespace Qelvane::RTTI
