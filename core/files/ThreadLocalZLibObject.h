// Per-thread zlib states for the compressed container bodies. Initialising deflate at level 9
// costs a few hundred kilobytes of tables, so each thread initialises one compressor and one
// decompressor on first use, keeps them in its thread-local slots ("CompressZLibObject",
// "DecompressZLibObject") and only resets them per use; the thread-local storage manager ends
// them when the thread leaves. zlib's working memory comes from the engine's allocator.
#pragma once

#include "core/runtime/ThreadLocalStorageManager.h"

#include <zlib.h>

namespace Qelvane {

// Compression level of container bodies: the smallest files, written once and read many times.
inline constexpr int kContainerCompressionLevel = 9;

class TThreadLocalCompressZLibObject final : public TThreadLocalObject {
public:
  // Initialises deflate (level 9, default window and memory level, zlib header); throws
  // std::bad_alloc when zlib cannot get its memory.
  TThreadLocalCompressZLibObject();
  // Ends the stream (deflateEnd).
  ~TThreadLocalCompressZLibObject() override;
  TThreadLocalCompressZLibObject(const TThreadLocalCompressZLibObject &) = delete;
  TThreadLocalCompressZLibObject &operator=(const TThreadLocalCompressZLibObject &) = delete;

  // The calling thread's compressor, created on first use; throws when the thread is not
  // registered with the thread-local storage.
  static TThreadLocalCompressZLibObject &GetForCurrentThread();

  z_stream &GetStream() { return Stream; }

private:
  z_stream Stream;
};

class TThreadLocalDecompressZLibObject final : public TThreadLocalObject {
public:
  // Initialises inflate with its defaults; throws std::bad_alloc when zlib cannot get memory.
  TThreadLocalDecompressZLibObject();
  // Ends the stream (inflateEnd).
  ~TThreadLocalDecompressZLibObject() override;
  TThreadLocalDecompressZLibObject(const TThreadLocalDecompressZLibObject &) = delete;
  TThreadLocalDecompressZLibObject &operator=(const TThreadLocalDecompressZLibObject &) = delete;

  // The calling thread's decompressor, created on first use; throws when the thread is not
  // registered with the thread-local storage.
  static TThreadLocalDecompressZLibObject &GetForCurrentThread();

  z_stream &GetStream() { return Stream; }

private:
  z_stream Stream;
};

namespace Detail {

// zlib's allocation callbacks over the engine's allocator: items x size bytes, or null when that
// product overflows zlib's 32-bit size or memory runs out (zlib then fails with Z_MEM_ERROR).
voidpf ZLibAllocate(voidpf opaque, uInt items, uInt size);
void ZLibFree(voidpf opaque, voidpf block);

// Clears a thread's stream buffer pointers and counts when an operation ends, thrown or not, so
// the state never points at freed memory.
class TZLibBufferReset {
public:
  explicit TZLibBufferReset(z_stream &stream) : Stream(stream) {}
  ~TZLibBufferReset() {
    Stream.next_in = Z_NULL;
    Stream.avail_in = 0;
    Stream.next_out = Z_NULL;
    Stream.avail_out = 0;
    Stream.total_in = 0;
    Stream.total_out = 0;
  }
  TZLibBufferReset(const TZLibBufferReset &) = delete;
  TZLibBufferReset &operator=(const TZLibBufferReset &) = delete;

private:
  z_stream &Stream;
};

} // namespace Detail

} // namespace Qelvane
