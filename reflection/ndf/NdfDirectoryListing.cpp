#include "reflection/ndf/NdfDirectoryListing.h"

#include "core/files/VirtualFileSystem.h"
#include "core/runtime/FileExtension.h"

#include <atomic>

namespace Qelvane {

namespace NdfDirectoryListingDetail {
std::atomic<TNdfDirectoryListFunction> ListFunction{&ListNdfDirectoryFromFileSystem};
} // namespace NdfDirectoryListingDetail

evector<TFileName> ListNdfDirectoryFromFileSystem(const TFileName &directory,
                                                  const TQelString<char> &extension,
                                                  bool recursive) {
  TVirtualFileSystem *fileSystem = TVirtualFileSystem::GetInstance();
  if (fileSystem == nullptr) {
    return evector<TFileName>();
  }
  return fileSystem->ListDirectory(directory, TFileExtension(extension), recursive);
}

TNdfDirectoryListFunction GetNdfDirectoryListFunction() {
  return NdfDirectoryListingDetail::ListFunction.load();
}

TNdfDirectoryListFunction SetNdfDirectoryListFunction(TNdfDirectoryListFunction function) {
  return NdfDirectoryListingDetail::ListFunction.exchange(
      function != nullptr ? function : &ListNdfDirectoryFromFileSystem);
}

} // namespace Qelvane
