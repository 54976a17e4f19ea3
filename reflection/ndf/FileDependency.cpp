#include "reflection/ndf/FileDependency.h"

#include "core/runtime/FileName.h"
#include "core/runtime/QelString.h"
#include "reflection/ndf/FileDependencyList.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/Property.h"

namespace Qelvane {

namespace FileDependencyDetail {

// A property that data may set and nobody keeps: both accessors store nothing, so reads give the
// type's empty value and Clone and the writer skip it.
template <class T, class C> void RegisterDroppedProperty(RTTI::TMetaClass *metaClass, const char *name) {
  using namespace RTTI;
  const refptr<TProperty<T, C>> property = TProperty<T, C>::Create(name);
  property->SetReadAccessKind(PropertyAccessKind::NoStoredValue);
  property->SetWriteAccessKind(PropertyAccessKind::NoStoredValue);
  metaClass->RegisterProperty(refptr<IAbstractProperty>(property.Get()));
}

} // namespace FileDependencyDetail

QEL_IMPLEMENT_CLASS(TFileDependency, 0, &TFileDependency::RegisterProperties)

void TFileDependency::RegisterProperties(RTTI::TMetaClass *metaClass) {
  FileDependencyDetail::RegisterDroppedProperty<TFileName, TFileDependency>(metaClass,
                                                                            "ShortFileName");
  FileDependencyDetail::RegisterDroppedProperty<TQelString<char>, TFileDependency>(metaClass,
                                                                                   "FileIdString");
}

QEL_IMPLEMENT_CLASS(TFileDependencyList, 0, &TFileDependencyList::RegisterProperties)

void TFileDependencyList::RegisterProperties(RTTI::TMetaClass *metaClass) {
  // Setting it from data converts each entry to a TFileDependency reference (checking its class)
  // into a vector that the setter drops.
  FileDependencyDetail::RegisterDroppedProperty<evector<refptr<TFileDependency>>,
                                                TFileDependencyList>(metaClass,
                                                                     "FileDependencies");
}

} // namespace Qelvane
