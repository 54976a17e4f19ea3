#pragma once
// Data written by one owner thread and read by jobs on other threads (the level-build databases,
// the sparse spatial state). The owner writes between BeginWrite and EndWrite and reads without
// locking; readers of other threads never wait for each other, only for a write in progress, and
// a write waits until every reader of another thread has left. Each outermost write raises the
// version, so readers can tell whether what they read is current.
#include "core/runtime/Event.h"

#include <atomic>
#include <cstdint>

namespace Qelvane {

class TAsynchronousReadWriteAccess {
public:
  // The owner thread is the only writer.
  explicit TAsynchronousReadWriteAccess(std::uint32_t ownerThreadId);
  virtual ~TAsynchronousReadWriteAccess();
  TAsynchronousReadWriteAccess(const TAsynchronousReadWriteAccess &) = delete;
  TAsynchronousReadWriteAccess &operator=(const TAsynchronousReadWriteAccess &) = delete;

  // Hooks of derived databases around each outermost write, given the new version.
  virtual void OnBeginWrite(std::uint32_t version) { (void)version; }
  virtual void OnEndWrite(std::uint32_t version) { (void)version; }

  // Owner thread only: waits for the readers of other threads to leave (a nested write does not
  // wait) and returns the version.
  std::uint32_t BeginWrite();
  // Ends one level of writing; the outermost end lets the readers in. Returns the version.
  std::uint32_t EndWrite();
  // Enters as a reader, waiting while a write is in progress; the owner enters at once.
  std::uint32_t BeginRead();
  // Leaves as a reader. Returns the version.
  std::uint32_t EndRead();
  std::uint32_t GetVersion() const { return Version.load(); }
  std::uint32_t GetOwnerThreadId() const { return OwnerThreadId; }

private:
  std::uint32_t OwnerThreadId;
  TEvent ReaderLeftEvent{true, false};
  TEvent WriterDoneEvent{false, false};
  std::atomic<std::int32_t> Writing{0};
  std::atomic<std::int32_t> ReaderCount{0};
  std::int32_t WriteDepth = 0;
  std::atomic<std::uint32_t> Version{0};
};

// Reads the guarded object from construction to the end of the scope.
template <class T> class TAsynchronousAccessScopePtr_Read {
public:
  explicit TAsynchronousAccessScopePtr_Read(T *object)
      : Object(object), Version(object->BeginRead()) {}
  ~TAsynchronousAccessScopePtr_Read() { Object->EndRead(); }
  TAsynchronousAccessScopePtr_Read(const TAsynchronousAccessScopePtr_Read &) = delete;
  TAsynchronousAccessScopePtr_Read &operator=(const TAsynchronousAccessScopePtr_Read &) = delete;
  T *operator->() const { return Object; }
  T &operator*() const { return *Object; }
  // The version read at entry.
  std::uint32_t GetVersion() const { return Version; }

private:
  T *Object;
  std::uint32_t Version;
};

// Writes the guarded object from construction to the end of the scope (owner thread only).
template <class T> class TAsynchronousAccessScope_Write {
public:
  explicit TAsynchronousAccessScope_Write(T *object)
      : Object(object), Version(object->BeginWrite()) {}
  ~TAsynchronousAccessScope_Write() { Object->EndWrite(); }
  TAsynchronousAccessScope_Write(const TAsynchronousAccessScope_Write &) = delete;
  TAsynchronousAccessScope_Write &operator=(const TAsynchronousAccessScope_Write &) = delete;
  T *operator->() const { return Object; }
  // The version of this write.
  std::uint32_t GetVersion() const { return Version; }

private:
  T *Object;
  std::uint32_t Version;
};

} // namespace Qelvane
