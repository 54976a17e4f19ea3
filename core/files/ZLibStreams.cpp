#include "core/files/ZLibStreams.h"

#include "core/files/ContainerHeader.h"
#include "core/files/MemoryStream.h"
#include "core/files/ThreadLocalZLibObject.h"
#include "core/runtime/Exception.h"

#include <cstring>

namespace Qelvane {

namespace {

// Room deflate may need beyond deflateBound with a sync flush: the empty stored block that ends
// the flush (up to 5 bytes) with margin; the loop below grows the output if it still runs short.
constexpr std::uint32_t kSyncFlushSlack = 16;

// Deflate cannot expand more than 1032 to 1 (a 258-byte match in one bit plus block overhead); a
// record that claims more than this over its compressed bytes is corrupted, and is rejected
// before any memory is reserved for it.
constexpr std::uint64_t kDeflateLargestRatio = 1032;
constexpr std::uint64_t kDeflateRatioSlack = 1024;

[[noreturn]] void ThrowCorruptedStream() {
  throw EException(kContainerCorruptedText);
}

} // namespace

refptr<TMemoryStream> ZLibCompressStream(TAbstractMemoryStream &source) {
  const std::uint32_t length = source.GetSize();
  z_stream &stream = TThreadLocalCompressZLibObject::GetForCurrentThread().GetStream();
  if (deflateReset(&stream) != Z_OK) {
    throw EException("ZLibCompressStream : deflateReset failed");
  }
  Detail::TZLibBufferReset reset(stream);

  const std::uint64_t bound = std::uint64_t(deflateBound(&stream, length)) + kSyncFlushSlack;
  std::uint64_t room = bound;
  if (kZLibRecordLengthBytes + room > UINT32_MAX) {
    throw EException("ZLibCompressStream : body too large");
  }
  refptr<TMemoryStream> result(new TMemoryStream(std::uint32_t(kZLibRecordLengthBytes + room)));

  stream.next_in = static_cast<Bytef *>(source.GetData());
  stream.avail_in = length;
  std::uint64_t produced = 0;
  for (;;) {
    stream.next_out = static_cast<Bytef *>(result->GetData()) + kZLibRecordLengthBytes + produced;
    stream.avail_out = uInt(room - produced);
    const int status = deflate(&stream, Z_SYNC_FLUSH);
    produced = room - stream.avail_out;
    if (status != Z_OK && status != Z_BUF_ERROR) {
      throw EException("ZLibCompressStream : deflate failed");
    }
    // Done once all input is in and deflate left room: the flush is then complete.
    if (stream.avail_in == 0 && stream.avail_out != 0) {
      break;
    }
    room += bound / 2 + kSyncFlushSlack;
    if (kZLibRecordLengthBytes + room > UINT32_MAX) {
      throw EException("ZLibCompressStream : body too large");
    }
    result->SetSize(std::uint32_t(kZLibRecordLengthBytes + room));
  }

  std::memcpy(result->GetData(), &length, kZLibRecordLengthBytes);
  result->SetSize(std::uint32_t(kZLibRecordLengthBytes + produced));
  return result;
}

void ZLibDecompressStream(TAbstractMemoryStream &record, TMemoryStream &target) {
  const std::uint32_t recordSize = record.GetSize();
  if (recordSize < kZLibRecordLengthBytes) {
    ThrowCorruptedStream();
  }
  const auto *bytes = static_cast<const Bytef *>(record.GetData());
  std::uint32_t length;
  std::memcpy(&length, bytes, kZLibRecordLengthBytes);
  const std::uint32_t compressed = recordSize - kZLibRecordLengthBytes;
  if (length > compressed * kDeflateLargestRatio + kDeflateRatioSlack) {
    ThrowCorruptedStream();
  }
  target.SetSize(length);

  z_stream &stream = TThreadLocalDecompressZLibObject::GetForCurrentThread().GetStream();
  if (inflateReset(&stream) != Z_OK) {
    ThrowCorruptedStream();
  }
  Detail::TZLibBufferReset reset(stream);
  // inflate refuses a null output pointer even for no room.
  Bytef emptyOutput = 0;
  stream.next_in = const_cast<Bytef *>(bytes + kZLibRecordLengthBytes);
  stream.avail_in = compressed;
  stream.next_out = length != 0 ? static_cast<Bytef *>(target.GetData()) : &emptyOutput;
  stream.avail_out = length;
  const int status = inflate(&stream, Z_SYNC_FLUSH);
  if ((status != Z_OK && status != Z_STREAM_END) || stream.total_out != length) {
    ThrowCorruptedStream();
  }
}

} // namespace Qelvane
