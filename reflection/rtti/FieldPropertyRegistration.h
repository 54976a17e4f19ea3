// Registration of a plain data member as an NDF property: the one call that reflected classes
// make per member in their RegisterProperties when the member is read and written as it stands.
#pragma once

#include "core/memory/RefPtr.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"

namespace Qelvane::RTTI {

// Registers the member as a field property under the name.
template <class T, class C>
void RegisterFieldProperty(TMetaClass *metaClass, const char *name, T C::*member) {
  metaClass->RegisterProperty(
      refptr<IAbstractProperty>(TPropertyFastAndDumbReadWriteField<T>::Create(name, member)));
}

} // namespace Qelvane::RTTI
