// The file system's lock: many readers (queries and opens from any thread) at once, or one
// writer (mounting, changing a mounted union). Readers nest freely and are preferred: a writer
// waits while any reader is inside. Two binary semaphores make it, because the last reader out
// may not be the one that let the readers in.
#pragma once

#include "core/runtime/Semaphore.h"

#include <cstdint>

namespace Qelvane {

class TReadersWriterLock {
public:
  TReadersWriterLock();

  // The reader side: the first reader in takes the room, the last one out gives it back.
  void EnterReader();
  void LeaveReader();
  // The writer side: the room alone.
  void EnterWriter();
  void LeaveWriter();
  // Readers inside now.
  std::int32_t GetReaderCount() const { return ReaderCount; }

private:
  TSemaphore Entry;
  TSemaphore Room;
  std::int32_t ReaderCount = 0;
};

// Holds the reader side for a scope, also when an exception passes.
class TReaderLockGuard {
public:
  explicit TReaderLockGuard(TReadersWriterLock &lock) : Lock(lock) { Lock.EnterReader(); }
  ~TReaderLockGuard() { Lock.LeaveReader(); }
  TReaderLockGuard(const TReaderLockGuard &) = delete;
  TReaderLockGuard &operator=(const TReaderLockGuard &) = delete;

private:
  TReadersWriterLock &Lock;
};

// Holds the writer side for a scope.
class TWriterLockGuard {
public:
  explicit TWriterLockGuard(TReadersWriterLock &lock) : Lock(lock) { Lock.EnterWriter(); }
  ~TWriterLockGuard() { Lock.LeaveWriter(); }
  TWriterLockGuard(const TWriterLockGuard &) = delete;
  TWriterLockGuard &operator=(const TWriterLockGuard &) = delete;

private:
  TReadersWriterLock &Lock;
};

} // namespace Qelvane
