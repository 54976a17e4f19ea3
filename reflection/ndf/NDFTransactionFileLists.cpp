#include "reflection/ndf/NDFAbstractTransactionFileList.h"
#include "reflection/ndf/NDFTransactionDirectory.h"
#include "reflection/ndf/NDFTransactionFileList.h"
#include "reflection/ndf/NdfDirectoryListing.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"

namespace Qelvane {

QEL_IMPLEMENT_CLASS(TNDFAbstractTransactionFileList, 0, nullptr)
QEL_IMPLEMENT_CLASS(TNDFTransactionFileList, 0, &TNDFTransactionFileList::RegisterProperties)
QEL_IMPLEMENT_CLASS(TNDFTransactionDirectory, 0, &TNDFTransactionDirectory::RegisterProperties)

void TNDFTransactionFileList::RegisterProperties(RTTI::TMetaClass *metaClass) {
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<evector<TFileName>>::Create(
          "Files", &TNDFTransactionFileList::Files)));
}

void TNDFTransactionFileList::AppendFiles(evector<TFileName> &files) {
  files.Append(Files.begin(), Files.end());
}

void TNDFTransactionDirectory::RegisterProperties(RTTI::TMetaClass *metaClass) {
  metaClass->RegisterProperty(
      refptr<RTTI::IAbstractProperty>(RTTI::TPropertyFastAndDumbReadWriteField<TFileName>::Create(
          "Directory", &TNDFTransactionDirectory::Directory)));
  metaClass->RegisterProperty(
      refptr<RTTI::IAbstractProperty>(RTTI::TPropertyFastAndDumbReadWriteField<bool>::Create(
          "Recursive", &TNDFTransactionDirectory::Recursive)));
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<evector<TQelString<char>>>::Create(
          "Extensions", &TNDFTransactionDirectory::Extensions)));
}

void TNDFTransactionDirectory::AppendFiles(evector<TFileName> &files) {
  const TNdfDirectoryListFunction list = GetNdfDirectoryListFunction();
  auto appendListed = [&](const TQelString<char> &extension) {
    const evector<TFileName> listed = list(Directory, extension, Recursive);
    files.Append(listed.begin(), listed.end());
  };
  if (Extensions.empty()) {
    appendListed(TQelString<char>("ndf"));
    appendListed(TQelString<char>("ndfBin"));
    return;
  }
  for (const TQelString<char> &extension : Extensions) {
    appendListed(extension);
  }
}

} // namespace Qelvane
