// Properties that data may set and that nobody keeps: older data still names them, so the
// class must accept them, but the engine stores nothing (reads give the type's empty value, and
// the access flag makes Clone and the writers skip them).
#pragma once

#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/Property.h"

namespace Qelvane::RTTI {

// Registers the name as a property of type T of class C whose reads and writes keep nothing.
template <class T, class C> void RegisterDroppedProperty(TMetaClass *metaClass, const char *name) {
  const refptr<TProperty<T, C>> property = TProperty<T, C>::Create(name);
  property->SetReadAccessKind(PropertyAccessKind::NoStoredValue);
  property->SetWriteAccessKind(PropertyAccessKind::NoStoredValue);
  metaClass->RegisterProperty(refptr<IAbstractProperty>(property.Get()));
}

} // namespace Qelvane::RTTI
