#include "reflection/resources/ResourceDescriptorFileList.h"

#include "reflection/resources/ResourceMessages.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"

namespace Qelvane {

QEL_IMPLEMENT_CLASS(TResourceDescriptorFileList, 0,
                    &TResourceDescriptorFileList::RegisterProperties)

void TResourceDescriptorFileList::RegisterProperties(RTTI::TMetaClass *metaClass) {
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<evector<TFileName>>::Create(
          "FileNameList", &TResourceDescriptorFileList::FileNameList)));
}

EMessageBoxResult TResourceDescriptorFileList::LoadDirect() {
  bool anyEmpty = false;
  EMessageBoxResult answer = MBR_Ok;
  for (const TFileName &name : FileNameList) {
    if (name.IsEmpty()) {
      anyEmpty = true;
      answer =
          ShowResourceMessage(ResourceLineEmptyListEntry, u"Filename must not be empty", nullptr);
    }
  }
  if (anyEmpty) {
    return answer;
  }
  Fill(0);
  return MBR_Ok;
}

} // namespace Qelvane
