#include "application/jobs/StreamLoadersWithLoadingTick.h"

#include "core/files/AbstractMemoryStream.h"
#include "core/files/DataPackComponent.h"
#include "core/files/DataPackComponentInMemory.h"
#include "core/files/DataPackMounting.h"
#include "core/files/FileSystemComponent.h"
#include "core/files/VirtualFileSystem.h"
#include "core/platform/Files.h"
#include "reflection/ndf/LoadNdfBin.h"
#include "reflection/ndf/NdfDirectoryListing.h"

#include <string_view>
#include <utility>

namespace Qelvane {

namespace {

// Blocking file operations go ahead of every background job.
constexpr float kStreamLoaderWithLoadingTickPriority = 200000.0f;
// The open flag that only in-memory components accept: a file they hold comes back at once.
constexpr int kStreamLoaderMemoryOnlyFlag = FileOpenRefusedMode;

void StreamLoaderTick() {
  if (TLoadingManager *loading = TLoadingManager::GetInstance()) {
    loading->Tick();
  }
}

bool StreamLoaderOnMainThread() {
  return Platform::CurrentThreadId() == GetMainThreadId();
}

bool StreamLoaderJobsAvailable() {
  return TAsynchronousJobList::GetInstance() != nullptr && IsLoadingScreenActive();
}

void RunStreamLoader(TAsynchronousAbstractMemoryStreamLoader &loader,
                     TAsynchronousJobSubSet &subSet) {
  loader.SetPriority(kStreamLoaderWithLoadingTickPriority);
  loader.Launch();
  WaitWithLoadingTicks(loader, subSet);
}

refptr<TAbstractMemoryStream> StreamLoaderOpenDirectly(const TFileName &name,
                                                       std::uint32_t offset,
                                                       std::uint32_t length, int openFlags) {
  TVirtualFileSystem *fileSystem = TVirtualFileSystem::GetInstance();
  return fileSystem != nullptr ? fileSystem->OpenStream(name, openFlags, offset, length)
                               : refptr<TAbstractMemoryStream>();
}

refptr<TNativeFileStream> StreamLoaderOpenNativeDirectly(const TFileName &name,
                                                         std::uint32_t &start,
                                                         std::uint32_t &size, int openFlags) {
  TVirtualFileSystem *fileSystem = TVirtualFileSystem::GetInstance();
  return fileSystem != nullptr ? fileSystem->OpenNativeStream(name, openFlags, &start, &size)
                               : refptr<TNativeFileStream>();
}

refptr<TAbstractMemoryStream> StreamLoaderNdfOpen(const TFileName &name, int mode,
                                                  std::uint32_t offset, std::uint32_t length) {
  return LoadStreamWithLoadingTick(name, offset, length, mode);
}

} // namespace

TAsynchronousAbstractMemoryStreamLoader::TAsynchronousAbstractMemoryStreamLoader(
    TAsynchronousJobSubSet *subSet, const TFileName &name, bool nativeMode,
    std::uint32_t firstExtra, std::uint32_t secondExtra, int openFlags)
    : TAsynchronousTicket(TAsynchronousResources::Disk(), subSet), FileName(name),
      FirstExtra(firstExtra), SecondExtra(secondExtra), OpenFlags(openFlags),
      NativeMode(nativeMode) {}

TAsynchronousAbstractMemoryStreamLoader::TAsynchronousAbstractMemoryStreamLoader(
    TAsynchronousJobSubSet *subSet, TAbstractReadHandle *readHandle, void *buffer,
    std::uint32_t offset, std::uint32_t count, int openFlags)
    : TAsynchronousTicket(TAsynchronousResources::Disk(), subSet), FirstExtra(offset),
      SecondExtra(count), OpenFlags(openFlags), NativeMode(false), ReadHandle(readHandle),
      Buffer(buffer) {}

TAsynchronousAbstractMemoryStreamLoader::~TAsynchronousAbstractMemoryStreamLoader() = default;

void TAsynchronousAbstractMemoryStreamLoader::Execute() {
  if (ReadHandle != nullptr) {
    BytesRead = ReadHandle->Read(Buffer, SecondExtra, FirstExtra);
  } else if (NativeMode) {
    NativeStream = StreamLoaderOpenNativeDirectly(FileName, FirstExtra, SecondExtra, OpenFlags);
  } else {
    Stream = StreamLoaderOpenDirectly(FileName, FirstExtra, SecondExtra, OpenFlags);
  }
}

void TVirtualFileSystem_ListFiles::operator()() {
  Result.Clear();
  TVirtualFileSystem *fileSystem = TVirtualFileSystem::GetInstance();
  if (fileSystem == nullptr) {
    return;
  }
  const std::string_view pattern = Pattern != nullptr ? Pattern : "*";
  for (TFileName &name : fileSystem->ListDirectory(Directory, TFileExtension(), Recursive)) {
    const TQelString<char> leaf = name.GetLastComponentText();
    if (Platform::MatchesWildcard(std::string_view(leaf.c_str(), leaf.size()), pattern)) {
      Result.push_back(std::move(name));
    }
  }
}

bool IsLoadingScreenActive() {
  const TLoadingManager *loading = TLoadingManager::GetInstance();
  return loading != nullptr && loading->IsEnabled();
}

refptr<TAbstractMemoryStream> LoadStreamWithLoadingTick(const TFileName &name,
                                                        std::uint32_t firstExtra,
                                                        std::uint32_t secondExtra, int openFlags) {
  if (!StreamLoaderOnMainThread() || !StreamLoaderJobsAvailable()) {
    return StreamLoaderOpenDirectly(name, firstExtra, secondExtra, openFlags);
  }
  refptr<TAbstractMemoryStream> held = StreamLoaderOpenDirectly(
      name, firstExtra, secondExtra, openFlags | kStreamLoaderMemoryOnlyFlag);
  if (held) {
    StreamLoaderTick();
    return held;
  }
  refptr<TAbstractMemoryStream> stream;
  {
    TAsynchronousJobSubSet subSet("AsynchronousStreamLoaderWithLoadingTickHelper");
    TAsynchronousAbstractMemoryStreamLoader loader(&subSet, name, false, firstExtra, secondExtra,
                                                   openFlags);
    RunStreamLoader(loader, subSet);
    stream = loader.GetStream();
  }
  StreamLoaderTick();
  return stream;
}

refptr<TNativeFileStream> OpenNativeStreamWithLoadingTick(const TFileName &name,
                                                          std::uint32_t &start,
                                                          std::uint32_t &size, int openFlags) {
  if (!StreamLoaderOnMainThread() || !StreamLoaderJobsAvailable()) {
    return StreamLoaderOpenNativeDirectly(name, start, size, openFlags);
  }
  refptr<TNativeFileStream> stream;
  {
    TAsynchronousJobSubSet subSet("AsynchronousStreamLoaderWithLoadingTickHelper");
    TAsynchronousAbstractMemoryStreamLoader loader(&subSet, name, true, start, size, openFlags);
    RunStreamLoader(loader, subSet);
    stream = loader.GetNativeStream();
    start = loader.GetFirstExtra();
    size = loader.GetSecondExtra();
  }
  StreamLoaderTick();
  return stream;
}

std::uint32_t ReadAtWithLoadingTick(TAbstractReadHandle *readHandle, void *buffer,
                                    std::uint32_t count, std::uint32_t offset, int openFlags) {
  if (!StreamLoaderJobsAvailable()) {
    return readHandle->Read(buffer, count, offset);
  }
  std::uint32_t bytesRead = 0;
  {
    TAsynchronousJobSubSet subSet("AsynchronousStreamLoaderWithLoadingTickHelper");
    TAsynchronousAbstractMemoryStreamLoader loader(&subSet, readHandle, buffer, offset, count,
                                                   openFlags);
    RunStreamLoader(loader, subSet);
    bytesRead = loader.GetBytesRead();
  }
  StreamLoaderTick();
  return bytesRead;
}

evector<TFileName> ListFilesWithLoadingTick(const TFileName &directory, const char *pattern,
                                            bool recursive) {
  TVirtualFileSystem_ListFiles listing(directory, pattern, recursive);
  LaunchAndWaitForCompletionOfFunctorWithLoadingTicks(listing);
  return std::move(listing.Result);
}

std::unique_ptr<TDataPackComponent> CreateDataPackFromFileWithLoadingTick(const TFileName &name,
                                                                          int openFlags) {
  std::uint32_t start = 0;
  std::uint32_t size = 0;
  refptr<TNativeFileStream> stream = OpenNativeStreamWithLoadingTick(name, start, size, openFlags);
  if (!stream) {
    return nullptr;
  }
  return CreateDataPackComponent(stream, start, size, name);
}

std::unique_ptr<TDataPackComponentInMemory>
CreateDataPackInMemoryWithLoadingTick(const TFileName &name, bool sharing, int openFlags) {
  refptr<TAbstractMemoryStream> stream = LoadStreamWithLoadingTick(name, 0, 0, openFlags);
  if (!stream) {
    return nullptr;
  }
  return CreateDataPackComponentInMemory(stream, name, sharing);
}

TDataPackComponentInMemory *MountDataPackInMemoryWithLoadingTick(const TFileName &name,
                                                                 TMountAliasToken alias,
                                                                 bool sharing, int openFlags) {
  std::unique_ptr<TDataPackComponentInMemory> pack =
      CreateDataPackInMemoryWithLoadingTick(name, sharing, openFlags);
  TVirtualFileSystem *fileSystem = TVirtualFileSystem::GetInstance();
  if (!pack || fileSystem == nullptr) {
    return nullptr;
  }
  TDataPackComponentInMemory *mounted = pack.get();
  if (AddComponentToAlias(alias, mounted)) {
    pack.release();
  } else {
    fileSystem->Mount(alias, pack.release());
  }
  return mounted;
}

// NDF transactions list their source directories through this: the file system's own listing,
// run as a job so the loading screen keeps ticking.
static evector<TFileName> StreamLoaderNdfListDirectory(const TFileName &directory,
                                                       const TQelString<char> &extension,
                                                       bool recursive) {
  evector<TFileName> result;
  auto listing = [&] { result = ListNdfDirectoryFromFileSystem(directory, extension, recursive); };
  LaunchAndWaitForCompletionOfFunctorWithLoadingTicks(listing);
  return result;
}

void InstallNdfAsyncLoadingHooks() {
  SetNdfOpenFunction(&StreamLoaderNdfOpen);
  SetNdfDirectoryListFunction(&StreamLoaderNdfListDirectory);
}

} // namespace Qelvane
