#include "application/clusters/ClusterInitialisation.h"

#include "core/runtime/FileName.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/Property.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"

#include <cstdint>

namespace Qelvane {

namespace ClusterDetail {

namespace {

template <class T> void RegisterClusterDroppedProperty(RTTI::TMetaClass *metaClass,
                                                       const char *name) {
  using namespace RTTI;
  const refptr<TProperty<T, TClusterInitialisation>> property =
      TProperty<T, TClusterInitialisation>::Create(name);
  property->SetReadAccessKind(PropertyAccessKind::NoStoredValue);
  property->SetWriteAccessKind(PropertyAccessKind::NoStoredValue);
  metaClass->RegisterProperty(refptr<IAbstractProperty>(property.Get()));
}

} // namespace

void RegisterDatabaseProperties(RTTI::TMetaClass *metaClass) {
  using namespace RTTI;
  metaClass->RegisterProperty(refptr<IAbstractProperty>(
      TPropertyFastAndDumbReadWriteField<TFastToken10>::Create(
          "_ShortDatabaseName", &TClusterInitialisation::_ShortDatabaseName)));
  RegisterClusterDroppedProperty<TFileName>(metaClass, "_Filename");
  RegisterClusterDroppedProperty<std::uint16_t>(metaClass, "_Line");
  RegisterClusterDroppedProperty<std::uint16_t>(metaClass, "_Column");
}

} // namespace ClusterDetail

QEL_IMPLEMENT_CLASS(TClusterInitialisation, 0, &TClusterInitialisation::RegisterProperties)

void TClusterInitialisation::RegisterProperties(RTTI::TMetaClass *metaClass) {
  // The fields live in the protocol base: their pointers are taken as members of this class so
  // that their offsets count from the reflected part.
  ClusterDetail::RegisterBoolField<TClusterInitialisation>(
      metaClass, "BreakOnEvent",
      static_cast<bool TClusterInitialisation::*>(&TClusterInitialisationUnpublished::BreakOnEvent));
  ClusterDetail::RegisterBoolField<TClusterInitialisation>(
      metaClass, "LaunchCleanUpAfterRun",
      static_cast<bool TClusterInitialisation::*>(
          &TClusterInitialisationUnpublished::LaunchCleanUpAfterRun));
  ClusterDetail::RegisterDatabaseProperties(metaClass);
}

TQelString<char> TClusterInitialisation::GetDebugName() const {
  return RTTI::TBaseClass::GetDebugName();
}

} // namespace Qelvane
