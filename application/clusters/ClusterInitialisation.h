#pragma once
// The reflected cluster: a start-up step described in NDF data and created by class name. Data
// sets its switches ("BreakOnEvent", "LaunchCleanUpAfterRun"); the database name and source
// position properties are accepted so that exported data loads.
#include "application/clusters/ClusterInitialisationUnpublished.h"
#include "core/memory/RefPtr.h"
#include "core/runtime/FastToken.h"
#include "core/runtime/Vector.h"
#include "reflection/rtti/BaseClass.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/Property.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"

namespace Qelvane {

class TClusterInitialisation : public RTTI::TBaseClass, public TClusterInitialisationUnpublished {
  QEL_DECLARE_CLASS(TClusterInitialisation, RTTI::TBaseClass)
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  TClusterInitialisation() = default;
  // The reflected debug name: database name and class name.
  TQelString<char> GetDebugName() const override;

  // The node's short name in its NDF database.
  TFastToken10 _ShortDatabaseName;
};

namespace ClusterDetail {

// Registers "_ShortDatabaseName" and the source position properties "_Filename", "_Line" and
// "_Column", which data may name and the cluster does not keep.
void RegisterDatabaseProperties(RTTI::TMetaClass *metaClass);

// Registers a property that data may set and the cluster does not keep: reading it gives no value
// and Clone skips it.
template <class T> void RegisterDroppedProperty(RTTI::TMetaClass *metaClass, const char *name) {
  const refptr<RTTI::TProperty<T, TClusterInitialisation>> property =
      RTTI::TProperty<T, TClusterInitialisation>::Create(name);
  property->SetReadAccessKind(RTTI::PropertyAccessKind::NoStoredValue);
  property->SetWriteAccessKind(RTTI::PropertyAccessKind::NoStoredValue);
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(property.Get()));
}

// Registers a field of a cluster class under a name.
template <class T, class C>
void RegisterField(RTTI::TMetaClass *metaClass, const char *name, T C::*member) {
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<T>::Create(name, member)));
}

// Registers a bool field of a cluster class.
template <class C>
void RegisterBoolField(RTTI::TMetaClass *metaClass, const char *name, bool C::*member) {
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<bool>::Create(name, member)));
}

// Registers a list property of a cluster class.
template <class C>
void RegisterClusterListField(RTTI::TMetaClass *metaClass, const char *name,
                              evector<refptr<TClusterInitialisation>> C::*member) {
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<evector<refptr<TClusterInitialisation>>>::Create(
          name, member)));
}

} // namespace ClusterDetail

} // namespace Qelvane
