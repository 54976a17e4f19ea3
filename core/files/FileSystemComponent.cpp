#include "core/files/FileSystemComponent.h"

namespace Qelvane {

const char *GetOpenModeShortName(int openFlags) {
  switch (openFlags & (FileOpenRead | FileOpenWrite)) {
  case FileOpenRead:
    return "RO";
  case FileOpenWrite:
    return "WO";
  case FileOpenRead | FileOpenWrite:
    return "RW";
  default:
    return "?";
  }
}

TFileName TAbstractFileSystemComponent::GetRootName() {
  return TFileName();
}

bool TAbstractFileSystemComponent::SaveFile(const TFileName &, const void *, std::uint32_t,
                                            int &status) {
  status = FileStatusWriteRefused;
  return false;
}

} // namespace Qelvane
