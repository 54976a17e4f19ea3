#include "reflection/ndf/NDFTransaction.h"

#include "reflection/ndf/LoadNdfBin.h"
#include "reflection/ndf/NDFTransactionDirectory.h"
#include "reflection/ndf/NdfGeneratedFileNames.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/DroppedProperty.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"

namespace Qelvane {

QEL_IMPLEMENT_CLASS(TNDFTransaction, 0, &TNDFTransaction::RegisterProperties)

void TNDFTransaction::RegisterProperties(RTTI::TMetaClass *metaClass) {
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<evector<refptr<TNDFAbstractTransactionFileList>>>::
          Create("NdfTransactionFileListList", &TNDFTransaction::NdfTransactionFileListList)));
  metaClass->RegisterPropertyAlias(RTTI::TPropertyNameToken("FileList"),
                                   RTTI::TPropertyNameToken("NdfTransactionFileListList"));
  RTTI::RegisterDroppedProperty<TFileName, TNDFTransaction>(metaClass,
                                                            "FillResourceListOutputFileName");
}

TNDFTransaction::TNDFTransaction() = default;

TNDFTransaction::~TNDFTransaction() = default;

void TNDFTransaction::LoadIfNeeded() {
  if (!GenerateOnly) {
    Load();
  }
}

bool TNDFTransaction::Load() {
  auto objects = std::make_unique<TObjects>();
  const bool loaded = LoadNdfBinFile(*objects, GetGeneratedBinaryName(NdfPlatformEngine), 0);
  Objects = std::move(objects);
  return loaded;
}

void TNDFTransaction::Unload() {
  Objects.reset();
}

std::uint32_t TNDFTransaction::GetObjectCount() const {
  return Objects != nullptr ? Objects->size() : 0;
}

refptr<RTTI::TBaseClass> TNDFTransaction::GetObject(std::uint32_t index) const {
  // Not loaded reads as no object: the same box as an index past the end.
  static const TObjects none;
  return NDFBinGetObjectByIndex(Objects != nullptr ? *Objects : none, index);
}

bool TNDFTransaction::ContainsDirectory(const TFileName &directory) const {
  for (const refptr<TNDFAbstractTransactionFileList> &list : NdfTransactionFileListList) {
    if (!TNDFTransactionDirectory::StaticMetaClass()->IsKindOf(list.Get())) {
      continue;
    }
    if (static_cast<const TNDFTransactionDirectory &>(*list).Directory == directory) {
      return true;
    }
  }
  return false;
}

} // namespace Qelvane
