#pragma once
// Blocking file operations that keep the loading screen alive. On the main thread during a
// loading screen, each operation runs as a "Disk" job while the caller ticks the loading manager
// until it is done; elsewhere the operation is called directly. The results are those of the
// direct call either way: only where the waiting happens changes.
#include "application/jobs/AsynchronousJobList.h"
#include "application/jobs/AsynchronousJobSubSet.h"
#include "application/jobs/AsynchronousTicket.h"
#include "core/files/NativeFileStream.h"
#include "core/memory/RefPtr.h"
#include "core/platform/Thread.h"
#include "core/runtime/FileName.h"
#include "core/runtime/LoadingManager.h"
#include "core/runtime/ThreadIdentity.h"
#include "core/runtime/Vector.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace Qelvane {

class TAbstractMemoryStream;
class TAbstractReadHandle;
class TDataPackComponent;
class TDataPackComponentInMemory;

// One file-system operation run as a job: opening a stream, opening a native stream, or reading
// through a read handle.
class TAsynchronousAbstractMemoryStreamLoader : public TAsynchronousTicket {
public:
  // Open mode (or native mode): the file, its open flags and the two pass-through extras (stream
  // offset and length; in native mode they receive the file's start and size).
  TAsynchronousAbstractMemoryStreamLoader(TAsynchronousJobSubSet *subSet, const TFileName &name,
                                          bool nativeMode, std::uint32_t firstExtra,
                                          std::uint32_t secondExtra, int openFlags);
  // Read mode: count bytes at offset through the handle into the buffer.
  TAsynchronousAbstractMemoryStreamLoader(TAsynchronousJobSubSet *subSet,
                                          TAbstractReadHandle *readHandle, void *buffer,
                                          std::uint32_t offset, std::uint32_t count,
                                          int openFlags);
  ~TAsynchronousAbstractMemoryStreamLoader() override;

  void Execute() override;
  void OnCompleted() override { Done.store(1); }

  bool IsDone() const { return Done.load() != 0; }
  const refptr<TAbstractMemoryStream> &GetStream() const { return Stream; }
  const refptr<TNativeFileStream> &GetNativeStream() const { return NativeStream; }
  std::uint32_t GetFirstExtra() const { return FirstExtra; }
  std::uint32_t GetSecondExtra() const { return SecondExtra; }
  std::uint32_t GetBytesRead() const { return BytesRead; }

private:
  TFileName FileName;
  std::uint32_t FirstExtra;
  std::uint32_t SecondExtra;
  int OpenFlags;
  refptr<TAbstractMemoryStream> Stream;
  refptr<TNativeFileStream> NativeStream;
  bool NativeMode;
  std::atomic<std::int32_t> Done{0};
  TAbstractReadHandle *ReadHandle = nullptr;
  void *Buffer = nullptr;
  std::uint32_t BytesRead = 0;
};

// Any functor run once as a "Disk" job.
template <class F> class TAsynchronousFunctorWithLoadingTick : public TAsynchronousTicket {
public:
  TAsynchronousFunctorWithLoadingTick(F *functor, TAsynchronousJobSubSet *subSet)
      : TAsynchronousTicket(TAsynchronousResources::Disk(), subSet), Functor(functor) {}
  void Execute() override { (*Functor)(); }
  void OnCompleted() override { Done.store(1); }
  bool IsDone() const { return Done.load() != 0; }

private:
  F *Functor;
  std::atomic<std::int32_t> Done{0};
};

// The file names of a directory that match a pattern ("*" and "?" wildcards, no case).
class TVirtualFileSystem_ListFiles {
public:
  TVirtualFileSystem_ListFiles(const TFileName &directory, const char *pattern, bool recursive)
      : Directory(directory), Pattern(pattern), Recursive(recursive) {}
  void operator()();

  TFileName Directory;
  const char *Pattern;
  bool Recursive;
  evector<TFileName> Result;
};

// True during a loading screen: the loading manager exists and is enabled.
bool IsLoadingScreenActive();

// Waits for a job of the temporary subset, ticking the loading screen at least every 10 ms.
template <class J> void WaitWithLoadingTicks(J &job, TAsynchronousJobSubSet &subSet) {
  constexpr std::uint32_t kLoadingTickWaitMilliseconds = 10;
  while (!job.IsDone()) {
    if (TLoadingManager *loading = TLoadingManager::GetInstance()) {
      loading->Tick();
    }
    subSet.WaitUntilAtMost(0, kLoadingTickWaitMilliseconds);
    subSet.ProcessFinishedJobs();
  }
}

// The virtual file system's stream of the file, or null.
refptr<TAbstractMemoryStream> LoadStreamWithLoadingTick(const TFileName &name,
                                                        std::uint32_t firstExtra,
                                                        std::uint32_t secondExtra, int openFlags);
// The virtual file system's native stream of the file with its start and size, or null.
refptr<TNativeFileStream> OpenNativeStreamWithLoadingTick(const TFileName &name,
                                                          std::uint32_t &start,
                                                          std::uint32_t &size, int openFlags);
// The handle's read: the count of bytes read (0 on failure).
std::uint32_t ReadAtWithLoadingTick(TAbstractReadHandle *readHandle, void *buffer,
                                    std::uint32_t count, std::uint32_t offset, int openFlags);
// Runs the functor once; as a job when called on the main thread while the job list exists.
template <class F> void LaunchAndWaitForCompletionOfFunctorWithLoadingTicks(F &functor) {
  // Ahead of background jobs of the same kind, behind blocking file reads.
  constexpr float kFunctorWithLoadingTickPriority = 20000.0f;
  if (Platform::CurrentThreadId() != GetMainThreadId() ||
      TAsynchronousJobList::GetInstance() == nullptr) {
    functor();
    return;
  }
  TAsynchronousJobSubSet subSet("LaunchAndWaitForCompletionOfFunctorWithLoadingTicks");
  TAsynchronousFunctorWithLoadingTick<F> job(&functor, &subSet);
  job.SetPriority(kFunctorWithLoadingTickPriority);
  job.Launch();
  WaitWithLoadingTicks(job, subSet);
}
// The matching file names of the directory; the NDF transaction directory's listing hook.
evector<TFileName> ListFilesWithLoadingTick(const TFileName &directory, const char *pattern,
                                            bool recursive);
// A data pack over the file's native stream (header checked), or null.
std::unique_ptr<TDataPackComponent> CreateDataPackFromFileWithLoadingTick(const TFileName &name,
                                                                          int openFlags);
// A data pack held whole in memory, or null.
std::unique_ptr<TDataPackComponentInMemory>
CreateDataPackInMemoryWithLoadingTick(const TFileName &name, bool sharing, int openFlags);
// The same pack mounted under the alias in front of what is mounted there; null when it could not
// be built or mounted.
TDataPackComponentInMemory *MountDataPackInMemoryWithLoadingTick(const TFileName &name,
                                                                 TMountAliasToken alias,
                                                                 bool sharing, int openFlags);

// Makes NDF loading open its files through LoadStreamWithLoadingTick and NDF transactions list
// their directories through a loading-tick job.
void InstallNdfAsyncLoadingHooks();

} // namespace Qelvane
