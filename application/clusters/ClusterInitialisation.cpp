#include "application/clusters/ClusterInitialisation.h"

#include "core/runtime/FileName.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"

#include <cstdint>

namespace Qelvane {

namespace ClusterDetail {

void RegisterDatabaseProperties(RTTI::TMetaClass *metaClass) {
  using namespace RTTI;
  metaClass->RegisterProperty(refptr<IAbstractProperty>(
      TPropertyFastAndDumbReadWriteField<TFastToken10>::Create(
          "_ShortDatabaseName", &TClusterInitialisation::_ShortDatabaseName)));
  RegisterDroppedProperty<TFileName>(metaClass, "_Filename");
  RegisterDroppedProperty<std::uint16_t>(metaClass, "_Line");
  RegisterDroppedProperty<std::uint16_t>(metaClass, "_Column");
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
