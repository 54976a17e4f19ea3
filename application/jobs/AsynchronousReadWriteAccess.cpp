#include "application/jobs/AsynchronousReadWriteAccess.h"

#include "core/platform/Thread.h"

namespace Qelvane {

namespace {

// A missed reader-left signal delays a write by at most this long.
constexpr std::uint32_t kReadWriteAccessRecheckMilliseconds = 1000;

} // namespace

TAsynchronousReadWriteAccess::TAsynchronousReadWriteAccess(std::uint32_t ownerThreadId)
    : OwnerThreadId(ownerThreadId) {}

TAsynchronousReadWriteAccess::~TAsynchronousReadWriteAccess() {
  ReaderLeftEvent.Close();
  WriterDoneEvent.Close();
}

std::uint32_t TAsynchronousReadWriteAccess::BeginWrite() {
  if (WriteDepth > 0) {
    ++WriteDepth;
    return Version.load();
  }
  WriterDoneEvent.Reset();
  Writing.store(1);
  while (ReaderCount.load() != 0) {
    ReaderLeftEvent.TryWait(kReadWriteAccessRecheckMilliseconds);
  }
  const std::uint32_t version = Version.fetch_add(1) + 1;
  ++WriteDepth;
  OnBeginWrite(version);
  return version;
}

std::uint32_t TAsynchronousReadWriteAccess::EndWrite() {
  const std::uint32_t version = Version.load();
  if (WriteDepth == 1) {
    OnEndWrite(version);
    WriteDepth = 0;
    Writing.store(0);
    WriterDoneEvent.Set();
  } else if (WriteDepth > 1) {
    --WriteDepth;
  }
  return version;
}

std::uint32_t TAsynchronousReadWriteAccess::BeginRead() {
  if (Platform::CurrentThreadId() == OwnerThreadId) {
    return Version.load();
  }
  ReaderCount.fetch_add(1);
  while (Writing.load() != 0) {
    ReaderCount.fetch_sub(1);
    ReaderLeftEvent.Set();
    WriterDoneEvent.Wait();
    ReaderCount.fetch_add(1);
  }
  return Version.load();
}

std::uint32_t TAsynchronousReadWriteAccess::EndRead() {
  if (Platform::CurrentThreadId() != OwnerThreadId) {
    ReaderCount.fetch_sub(1);
    if (Writing.load() != 0) {
      ReaderLeftEvent.Set();
    }
  }
  return Version.load();
}

} // namespace Qelvane
