// The settings of an NDF build transaction: the base name of its generated files and the options
// of the data-generation pipeline, which the engine only stores and compares.
#pragma once

#include "core/runtime/FileName.h"
#include "core/runtime/Vector.h"
#include "reflection/ndf/NdfName.h"
#include "reflection/rtti/BaseClass.h"

#include <cstdint>

namespace Qelvane {

class TNDFTransactionConfig : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TNDFTransactionConfig, RTTI::TBaseClass)
  // The ten settings, in the order below.
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // True when the nine settings other than "AllowObjectsToSurvive" are equal (names by count and
  // position), compared in order up to the first difference.
  bool operator==(const TNDFTransactionConfig &other) const;
  bool operator!=(const TNDFTransactionConfig &other) const { return !(*this == other); }
  // Takes the same nine settings from the other; "AllowObjectsToSurvive" keeps its value.
  void CopySettings(const TNDFTransactionConfig &other);

  // The generated binary, debug binary and source hashes of this transaction for the platform.
  TFileName GetGeneratedBinaryName(std::int32_t platformCode) const;
  TFileName GetGeneratedDebugBinaryName(std::int32_t platformCode) const;
  TFileName GetSourceHashesName(std::int32_t platformCode) const;

  TFileName BaseName;
  TNdfName NameSpace;
  bool AssumeNoExports = false;
  evector<TNdfName> ExplicitImportedNamespaces;
  evector<TNdfName> UsingNamespaces;
  bool GenerateOnly = false;
  bool RemoveGeneratedFiles = false;
  bool StripPrivateRootObjects = false;
  bool DebugInfo = false;
  bool AllowObjectsToSurvive = false;
};

} // namespace Qelvane
