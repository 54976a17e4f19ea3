#include "core/files/ThreadLocalZLibObject.h"

#include "core/memory/Allocation.h"
#include "core/runtime/Exception.h"

#include <atomic>
#include <cstring>
#include <mutex>

namespace Qelvane {

namespace {

// A thread-local slot known by name; its index is -1 until first registered.
struct TZLibSlot {
  const char *Name;
  std::atomic<std::int32_t> Index{-1};
};

TZLibSlot CompressSlot{"CompressZLibObject", {}};
TZLibSlot DecompressSlot{"DecompressZLibObject", {}};

// Serialises the slot look-ups of threads making their first zlib state at the same time.
std::mutex SlotLock;

// The slot's index in the current storage manager, registered when the manager has none yet.
// Looked up again on each thread's first use, so a manager made anew (core restarted) gets the
// slot registered again rather than a stale index.
std::uint32_t EnsureSlot(TZLibSlot &slot) {
  std::lock_guard lock(SlotLock);
  TThreadLocalStorageManager &manager = TThreadLocalStorageManager::Get();
  std::int32_t index = manager.FindSlot(slot.Name);
  if (index < 0) {
    index = std::int32_t(manager.RegisterSlot(slot.Name));
  }
  slot.Index.store(index, std::memory_order_release);
  return std::uint32_t(index);
}

// The object of type T in the slot for the calling thread, or null.
template <class T> T *FindInSlot(std::uint32_t index) {
  return dynamic_cast<T *>(TThreadLocalObject::Get<TThreadLocalObject>(index));
}

template <class T> T &GetOrCreate(TZLibSlot &slot) {
  const std::int32_t known = slot.Index.load(std::memory_order_acquire);
  if (known >= 0) {
    if (T *object = FindInSlot<T>(std::uint32_t(known))) {
      return *object;
    }
  }
  const std::uint32_t index = EnsureSlot(slot);
  if (T *object = FindInSlot<T>(index)) {
    return *object;
  }
  TThreadLocalStorageManager &manager = TThreadLocalStorageManager::Get();
  if (manager.GetThreadLocalObject(index) != nullptr) {
    throw EException("Thread-local zlib slot holds an object of another kind!");
  }
  auto *created = new T();
  try {
    manager.SetThreadLocalObject(index, created);
  } catch (...) {
    delete created;
    throw;
  }
  return *created;
}

// A z_stream with the engine's allocation callbacks and nothing else set.
void PrepareStream(z_stream &stream) {
  std::memset(&stream, 0, sizeof(stream));
  stream.zalloc = &Detail::ZLibAllocate;
  stream.zfree = &Detail::ZLibFree;
  stream.opaque = nullptr;
}

} // namespace

namespace Detail {

voidpf ZLibAllocate(voidpf, uInt items, uInt size) {
  // zlib sizes its requests in uInt: a product that does not fit one is no request zlib meant.
  uInt bytes;
  if (__builtin_mul_overflow(items, size, &bytes)) {
    return Z_NULL;
  }
  return Qelvane_malloc(AllocationKindStandard, bytes);
}

void ZLibFree(voidpf, voidpf block) {
  Qelvane_free(AllocationKindStandard, block);
}

} // namespace Detail

TThreadLocalCompressZLibObject::TThreadLocalCompressZLibObject() {
  PrepareStream(Stream);
  if (deflateInit(&Stream, kContainerCompressionLevel) != Z_OK) {
    ThrowBadAlloc(sizeof(z_stream));
  }
}

TThreadLocalCompressZLibObject::~TThreadLocalCompressZLibObject() {
  deflateEnd(&Stream);
}

TThreadLocalCompressZLibObject &TThreadLocalCompressZLibObject::GetForCurrentThread() {
  return GetOrCreate<TThreadLocalCompressZLibObject>(CompressSlot);
}

TThreadLocalDecompressZLibObject::TThreadLocalDecompressZLibObject() {
  PrepareStream(Stream);
  if (inflateInit(&Stream) != Z_OK) {
    ThrowBadAlloc(sizeof(z_stream));
  }
}

TThreadLocalDecompressZLibObject::~TThreadLocalDecompressZLibObject() {
  inflateEnd(&Stream);
}

TThreadLocalDecompressZLibObject &TThreadLocalDecompressZLibObject::GetForCurrentThread() {
  return GetOrCreate<TThreadLocalDecompressZLibObject>(DecompressSlot);
}

} // namespace Qelvane
