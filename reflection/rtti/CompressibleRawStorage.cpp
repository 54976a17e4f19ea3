#include "reflection/rtti/CompressibleRawStorage.h"

#include "core/files/MemoryStream.h"
#include "core/files/ZLibStreams.h"

namespace Qelvane::Detail {

TRawByteStorage CompressBytes(const unsigned char *data, std::uint32_t count) {
  refptr<TMemoryStream> source(new TMemoryStream(count));
  if (count != 0) {
    source->Write(data, count);
  }
  refptr<TMemoryStream> block = ZLibCompressStream(*source);
  return TRawByteStorage(block->GetData(), block->GetSize());
}

TRawByteStorage DecompressBytes(const unsigned char *data, std::uint32_t count) {
  refptr<TMemoryStream> record(new TMemoryStream(count));
  if (count != 0) {
    record->Write(data, count);
  }
  refptr<TMemoryStream> plain(new TMemoryStream());
  ZLibDecompressStream(*record, *plain);
  return TRawByteStorage(plain->GetData(), plain->GetSize());
}

} // namespace Qelvane::Detail
