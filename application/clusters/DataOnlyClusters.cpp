#include "application/clusters/DataOnlyClusters.h"

#include "reflection/ndf/NdfNameProperty.h"
#include "reflection/rtti/ClassImplementation.h"

namespace Qelvane {

using ClusterDetail::RegisterField;

QEL_IMPLEMENT_CLASS(TClusterConfig, 0, &TClusterConfig::RegisterProperties)

void TClusterConfig::RegisterProperties(RTTI::TMetaClass *metaClass) {
  using Self = TClusterConfig;
  RegisterField(metaClass, "DefaultConfigFileName", &Self::DefaultConfigFileName);
  RegisterField(metaClass, "CurrentConfigFileName", &Self::CurrentConfigFileName);
  RegisterField(metaClass, "LoadOptionNDFName", &Self::LoadOptionNDFName);
  RegisterField(metaClass, "SaveOtherOptionCommandName", &Self::SaveOtherOptionCommandName);
}

QEL_IMPLEMENT_CLASS(TClusterCheckHDDFreeSpace, 0, &TClusterCheckHDDFreeSpace::RegisterProperties)

void TClusterCheckHDDFreeSpace::RegisterProperties(RTTI::TMetaClass *metaClass) {
  RegisterField(metaClass, "CommandExecuteWhenFinished",
                &TClusterCheckHDDFreeSpace::CommandExecuteWhenFinished);
}

QEL_IMPLEMENT_CLASS(TClusterLaunchEditor, 0, nullptr)

QEL_IMPLEMENT_CLASS(TClusterUnitTest, 0, &TClusterUnitTest::RegisterProperties)

void TClusterUnitTest::RegisterProperties(RTTI::TMetaClass *metaClass) {
  RegisterField(metaClass, "DoNotCheck", &TClusterUnitTest::DoNotCheck);
}

QEL_IMPLEMENT_CLASS(TClusterResourceCheck, 0, &TClusterResourceCheck::RegisterProperties)

void TClusterResourceCheck::RegisterProperties(RTTI::TMetaClass *metaClass) {
  using Self = TClusterResourceCheck;
  RegisterField(metaClass, "OutputReportFileName", &Self::OutputReportFileName);
  RegisterField(metaClass, "AutoOpenReportAtEnd", &Self::AutoOpenReportAtEnd);
  RegisterField(metaClass, "ShowWindowOnError", &Self::ShowWindowOnError);
}

QEL_IMPLEMENT_CLASS(TClusterInitialisationIAConstantes, 0, nullptr)

QEL_IMPLEMENT_CLASS(TClusterFinalizeInitialisationIAKordane, 0, nullptr)

QEL_IMPLEMENT_CLASS(TDefaultOptionGraphicSetter, 0, &TDefaultOptionGraphicSetter::RegisterProperties)

void TDefaultOptionGraphicSetter::RegisterProperties(RTTI::TMetaClass *metaClass) {
  using Self = TDefaultOptionGraphicSetter;
  RegisterField(metaClass, "Resolution", &Self::Resolution);
  RegisterField(metaClass, "TrapMouse", &Self::TrapMouse);
  RegisterField(metaClass, "DesktopWidth", &Self::DesktopWidth);
  RegisterField(metaClass, "DesktopHeight", &Self::DesktopHeight);
  RegisterField(metaClass, "GAdapterVendorID", &Self::GAdapterVendorID);
  RegisterField(metaClass, "GAdapterDesc", &Self::GAdapterDesc);
  RegisterField(metaClass, "WindowFormStyle", &Self::WindowFormStyle);
  RegisterField(metaClass, "DefaultMonitor", &Self::DefaultMonitor);
  RegisterField(metaClass, "GraphicAPI", &Self::GraphicAPI);
  RegisterField(metaClass, "LaunchAutoSettings", &Self::LaunchAutoSettings);
  RegisterField(metaClass, "UpdateMouseTrapCommandName", &Self::UpdateMouseTrapCommandName);
}

} // namespace Qelvane
