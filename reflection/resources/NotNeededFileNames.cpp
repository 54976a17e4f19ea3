#include "reflection/resources/NotNeededFileNames.h"

#include "core/files/VirtualFileSystem.h"
#include "core/runtime/FileExtension.h"

namespace Qelvane {

void TNotNeededFileNames::AddNames(const evector<TFileName> &names) {
  TScopedLock lock(Lock);
  NotNeeded.insert(names.begin(), names.end());
}

void TNotNeededFileNames::RemoveName(const TFileName &name) {
  TScopedLock lock(Lock);
  NotNeeded.erase(name);
}

void TNotNeededFileNames::ReplaceByFolderFiles(const TFileName &folder) {
  evector<TFileName> files;
  if (TVirtualFileSystem *fileSystem = TVirtualFileSystem::GetInstance()) {
    files = fileSystem->ListDirectory(folder, TFileExtension(), true);
  }
  TScopedLock lock(Lock);
  NotNeeded.clear();
  NotNeeded.insert(files.begin(), files.end());
}

TNotNeededFileNames::TNameSet TNotNeededFileNames::GetNotNeeded() {
  TScopedLock lock(Lock);
  return NotNeeded;
}

} // namespace Qelvane
