// A byte storage that may hold its bytes compressed: a flag and the bytes in the form it names.
// The compressed form is the engine's block layout (the uncompressed byte count as a 32-bit
// little-endian word, then the deflate stream), so a data file can carry a payload either way and
// the reader inflates it only when it needs the bytes.
#pragma once

#include "reflection/rtti/RawStorage.h"

#include <cstdint>

namespace Qelvane {

namespace Detail {
// The engine's compressed block of count bytes, as a byte storage.
TRawByteStorage CompressBytes(const unsigned char *data, std::uint32_t count);
// The bytes of a compressed block. Throws EException "Wrong Format : Corrupted file." when the
// block is damaged.
TRawByteStorage DecompressBytes(const unsigned char *data, std::uint32_t count);
} // namespace Detail

template <class A> class TCompressibleRawStorageTmpl {
public:
  // Empty and uncompressed.
  TCompressibleRawStorageTmpl() = default;
  // Bytes in the given form, taken as they are.
  TCompressibleRawStorageTmpl(const void *data, std::uint32_t count, bool compressed)
      : Storage(data, count), Compressed(compressed) {}

  bool IsCompressed() const { return Compressed; }
  // The bytes in the held form.
  const TRawStorageTmpl<A> &GetStorage() const { return Storage; }
  // Replaces the bytes and the form.
  void Assign(const void *data, std::uint32_t count, bool compressed) {
    Storage.Assign(data, count);
    Compressed = compressed;
  }

  // Brings the bytes into the compressed form (nothing when already compressed).
  void Compress() {
    if (!Compressed) {
      Replace(Detail::CompressBytes(Storage.GetData(), Storage.GetSize()), true);
    }
  }
  // Brings the bytes into the plain form (nothing when already plain). Throws EException when the
  // compressed block is damaged; the storage is then unchanged.
  void Decompress() {
    if (Compressed) {
      Replace(Detail::DecompressBytes(Storage.GetData(), Storage.GetSize()), false);
    }
  }

  // Equal bytes in the same form; when the forms differ, the compressed operand is inflated first
  // and the plain bytes are compared (a damaged block equals nothing).
  friend bool operator==(const TCompressibleRawStorageTmpl &a,
                         const TCompressibleRawStorageTmpl &b) {
    if (&a == &b) {
      return true;
    }
    if (a.Compressed == b.Compressed) {
      return a.Storage == b.Storage;
    }
    const TCompressibleRawStorageTmpl &packed = a.Compressed ? a : b;
    const TCompressibleRawStorageTmpl &plain = a.Compressed ? b : a;
    try {
      const TRawByteStorage inflated =
          Detail::DecompressBytes(packed.Storage.GetData(), packed.Storage.GetSize());
      return inflated.GetSize() == plain.Storage.GetSize() &&
             (inflated.GetSize() == 0 ||
              std::memcmp(inflated.GetData(), plain.Storage.GetData(), inflated.GetSize()) == 0);
    } catch (...) {
      return false;
    }
  }

private:
  void Replace(const TRawByteStorage &bytes, bool compressed) {
    Storage.Assign(bytes.GetData(), bytes.GetSize());
    Compressed = compressed;
  }

  TRawStorageTmpl<A> Storage;
  bool Compressed = false;
};

// The compressible byte storage of data objects and atoms.
using TCompressibleByteStorage = TCompressibleRawStorageTmpl<allocator<unsigned char>>;

} // namespace Qelvane
