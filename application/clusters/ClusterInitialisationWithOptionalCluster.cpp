#include "application/clusters/ClusterInitialisationWithOptionalCluster.h"

#include "core/runtime/StringStreamable.h"
#include "reflection/rtti/ClassImplementation.h"

namespace Qelvane {

namespace {

// Position of the already-run report in the ignore-always memory.
constexpr std::int32_t kOptionalClusterAlreadyRunLine = 4;

} // namespace

QEL_IMPLEMENT_CLASS(TClusterInitialisationWithOptionalCluster, 0,
                    &TClusterInitialisationWithOptionalCluster::RegisterProperties)

void TClusterInitialisationWithOptionalCluster::RegisterProperties(RTTI::TMetaClass *metaClass) {
  using Self = TClusterInitialisationWithOptionalCluster;
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<refptr<TClusterInitialisation>>::Create(
          "SubCluster", &Self::SubCluster)));
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<refptr<TQelBMutableBoolean>>::Create(
          "DynamicDisableCluster", &Self::DynamicDisableCluster)));
}

void TClusterInitialisationWithOptionalCluster::Run() {
  if (DynamicDisableCluster) {
    Disabled = DynamicDisableCluster->GetValue();
  }
  if (!Disabled && SubCluster) {
    if (SubCluster->IsRunDone()) {
      const TMessageBoxDescription box = ClusterDetail::ClusterErrorBox(kOptionalClusterAlreadyRunLine);
      const TQelString<char> name = GetDebugName();
      const TStringStreamableImpl<TQelString<char>> p1(name);
      const TStringStreamable *parameters[] = {&p1};
      box.Show("Le sous-cluster dans le cluster \"%1\" est déjà en RunDone!", parameters, 1);
    } else {
      SubCluster->Run();
    }
  }
  TClusterInitialisation::Run();
}

void TClusterInitialisationWithOptionalCluster::CleanUp() {
  if (!Disabled && SubCluster) {
    SubCluster->CleanUp();
  }
  TClusterInitialisation::CleanUp();
}

} // namespace Qelvane
