// Registration of plain data members as NDF properties: the one call that the simulation's data
// classes make per member in their RegisterProperties.
#pragma once

#include "core/memory/RefPtr.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"

namespace Qelvane::IA {

// Registers the member as a field property under the name.
template <class T, class C>
void RegisterFieldProperty(RTTI::TMetaClass *metaClass, const char *name, T C::*member) {
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<T>::Create(name, member)));
}

} // namespace Qelvane::IA
