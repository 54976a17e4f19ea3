#include "reflection/ndf/NDFTransactionConfig.h"

#include "reflection/ndf/NdfGeneratedFileNames.h"
#include "reflection/ndf/NdfNameProperty.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"

namespace Qelvane {

namespace NDFTransactionConfigDetail {

template <class T>
void RegisterSetting(RTTI::TMetaClass *metaClass, const char *name,
                     T TNDFTransactionConfig::*member) {
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<T>::Create(name, member)));
}

bool SameNames(const evector<TNdfName> &a, const evector<TNdfName> &b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::uint32_t i = 0; i < a.size(); ++i) {
    if (!(a[i] == b[i])) {
      return false;
    }
  }
  return true;
}

} // namespace NDFTransactionConfigDetail

using NDFTransactionConfigDetail::RegisterSetting;

QEL_IMPLEMENT_CLASS(TNDFTransactionConfig, 0, &TNDFTransactionConfig::RegisterProperties)

void TNDFTransactionConfig::RegisterProperties(RTTI::TMetaClass *metaClass) {
  RegisterSetting(metaClass, "BaseName", &TNDFTransactionConfig::BaseName);
  RegisterSetting(metaClass, "NameSpace", &TNDFTransactionConfig::NameSpace);
  RegisterSetting(metaClass, "AssumeNoExports", &TNDFTransactionConfig::AssumeNoExports);
  RegisterSetting(metaClass, "ExplicitImportedNamespaces",
                  &TNDFTransactionConfig::ExplicitImportedNamespaces);
  RegisterSetting(metaClass, "UsingNamespaces", &TNDFTransactionConfig::UsingNamespaces);
  RegisterSetting(metaClass, "GenerateOnly", &TNDFTransactionConfig::GenerateOnly);
  RegisterSetting(metaClass, "RemoveGeneratedFiles", &TNDFTransactionConfig::RemoveGeneratedFiles);
  RegisterSetting(metaClass, "StripPrivateRootObjects",
                  &TNDFTransactionConfig::StripPrivateRootObjects);
  RegisterSetting(metaClass, "DebugInfo", &TNDFTransactionConfig::DebugInfo);
  RegisterSetting(metaClass, "AllowObjectsToSurvive",
                  &TNDFTransactionConfig::AllowObjectsToSurvive);
}

bool TNDFTransactionConfig::operator==(const TNDFTransactionConfig &other) const {
  using NDFTransactionConfigDetail::SameNames;
  return BaseName == other.BaseName && NameSpace == other.NameSpace &&
         SameNames(ExplicitImportedNamespaces, other.ExplicitImportedNamespaces) &&
         SameNames(UsingNamespaces, other.UsingNamespaces) && GenerateOnly == other.GenerateOnly &&
         RemoveGeneratedFiles == other.RemoveGeneratedFiles &&
         AssumeNoExports == other.AssumeNoExports &&
         StripPrivateRootObjects == other.StripPrivateRootObjects && DebugInfo == other.DebugInfo;
}

void TNDFTransactionConfig::CopySettings(const TNDFTransactionConfig &other) {
  BaseName = other.BaseName;
  NameSpace = other.NameSpace;
  ExplicitImportedNamespaces = other.ExplicitImportedNamespaces;
  UsingNamespaces = other.UsingNamespaces;
  GenerateOnly = other.GenerateOnly;
  RemoveGeneratedFiles = other.RemoveGeneratedFiles;
  AssumeNoExports = other.AssumeNoExports;
  StripPrivateRootObjects = other.StripPrivateRootObjects;
  DebugInfo = other.DebugInfo;
}

TFileName TNDFTransactionConfig::GetGeneratedBinaryName(std::int32_t platformCode) const {
  return GetNdfGeneratedBinaryName(BaseName, platformCode);
}

TFileName TNDFTransactionConfig::GetGeneratedDebugBinaryName(std::int32_t platformCode) const {
  return GetNdfGeneratedDebugBinaryName(BaseName, platformCode);
}

TFileName TNDFTransactionConfig::GetSourceHashesName(std::int32_t platformCode) const {
  return GetNdfSourceHashesName(BaseName, platformCode);
}

} // namespace Qelvane
