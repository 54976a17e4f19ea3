#include "reflection/resources/ResourceDescriptorFileMap.h"

#include "core/files/VirtualFileSystem.h"
#include "core/runtime/StringStreamable.h"
#include "reflection/resources/ResourceMessages.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"

namespace Qelvane {

QEL_IMPLEMENT_CLASS(TResourceDescriptorFileMap, 0, &TResourceDescriptorFileMap::RegisterProperties)

void TResourceDescriptorFileMap::RegisterProperties(RTTI::TMetaClass *metaClass) {
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<TVectorStringMap>::Create(
          "FileNameMap", &TResourceDescriptorFileMap::FileNameMap)));
}

void TResourceDescriptorFileMap::QelLoaded(RTTI::TQelLoadedContext *context) {
  TResourceDescriptor::QelLoaded(context);
  FileNameMap.Normalise();
  bool failed = false;
  for (const TVectorStringMap::TEntry &entry : FileNameMap) {
    if (entry.first.empty()) {
      ShowResourceMessage(ResourceLineEmptyMapKey, u"Key must not be empty", nullptr);
      failed = true;
    }
    if (entry.second.IsEmpty()) {
      ShowResourceMessage(ResourceLineEmptyMapFileName, u"Filename must not be empty", nullptr);
      failed = true;
    } else if (!VFS::FileExists(entry.second)) {
      const TStringStreamableImpl<TFileName> name(entry.second);
      ShowResourceMessage(ResourceLineMapFileNotFound, u"File not found: %1", &name);
      failed = true;
    }
  }
  if (!failed) {
    Fill(0);
  }
}

} // namespace Qelvane
