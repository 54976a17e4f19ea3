#include "reflection/resources/ResourceDescriptorOneFile.h"

#include "core/files/VirtualFileSystem.h"
#include "core/runtime/LoadingManager.h"
#include "core/runtime/StringStreamable.h"
#include "reflection/resources/ResourceMessages.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"

namespace Qelvane {

QEL_IMPLEMENT_CLASS(TResourceDescriptorOneFile, 0, &TResourceDescriptorOneFile::RegisterProperties)

void TResourceDescriptorOneFile::RegisterProperties(RTTI::TMetaClass *metaClass) {
  metaClass->RegisterProperty(
      refptr<RTTI::IAbstractProperty>(RTTI::TPropertyFastAndDumbReadWriteField<TFileName>::Create(
          "FileName", &TResourceDescriptorOneFile::FileName)));
}

EMessageBoxResult TResourceDescriptorOneFile::LoadDirect() {
  if (FileName.IsEmpty()) {
    const TStringStreamableImpl<TFileName> name(FileName);
    return ShowResourceMessage(ResourceLineUndefinedFileName, u"Undefined property: %1", &name);
  }
  if (TLoadingManager *manager = TLoadingManager::GetInstance()) {
    manager->Tick();
  }
  Fill(0);
  return MBR_Ok;
}

bool TResourceDescriptorOneFile::FileExists(const TFileName &name) {
  return VFS::FileExists(name);
}

} // namespace Qelvane
