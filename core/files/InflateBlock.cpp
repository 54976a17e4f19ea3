#include "core/files/InflateBlock.h"

#include "core/files/ContainerHeader.h"
#include "core/files/MemoryStream.h"
#include "core/files/ThreadLocalZLibObject.h"
#include "core/files/ZLibStreams.h"
#include "core/runtime/Exception.h"
#include "core/runtime/LittleEndian.h"

#include <new>

namespace Qelvane {

namespace {

[[noreturn]] void ThrowCorruptedBlock() {
  throw EException(kContainerCorruptedText);
}

// The block's count word; throws when the block is too short to hold one.
std::uint32_t AnnouncedSize(TAbstractMemoryStream &source) {
  std::uint32_t announced = 0;
  if (!LoadLittleEndian32(static_cast<const std::uint8_t *>(source.GetData()), source.GetSize(), 0,
                          announced)) {
    ThrowCorruptedBlock();
  }
  return announced;
}

} // namespace

std::uint32_t InflateBlock(TAbstractMemoryStream &source, void *destination, std::uint32_t count) {
  const std::uint32_t size = source.GetSize();
  if (size < kZLibRecordLengthBytes) {
    ThrowCorruptedBlock();
  }
  z_stream &stream = TThreadLocalDecompressZLibObject::GetForCurrentThread().GetStream();
  if (inflateReset(&stream) != Z_OK) {
    ThrowCorruptedBlock();
  }
  Detail::TZLibBufferReset reset(stream);
  // inflate refuses a null output pointer even for no room.
  Bytef emptyOutput = 0;
  stream.next_in = static_cast<Bytef *>(source.GetData()) + kZLibRecordLengthBytes;
  stream.avail_in = size - kZLibRecordLengthBytes;
  stream.next_out = count != 0 ? static_cast<Bytef *>(destination) : &emptyOutput;
  stream.avail_out = count;
  switch (inflate(&stream, Z_SYNC_FLUSH)) {
  case Z_OK:
  case Z_STREAM_END:
  case Z_BUF_ERROR: // no progress possible: the input ended, or there was no room
    return std::uint32_t(stream.total_out);
  case Z_MEM_ERROR:
    throw std::bad_alloc();
  default:
    ThrowCorruptedBlock();
  }
}

std::uint32_t InflateToMemoryStream(TAbstractMemoryStream &source, TMemoryStream &target,
                                    std::uint32_t largest) {
  const std::uint32_t announced = AnnouncedSize(source);
  if (announced > largest) {
    ThrowCorruptedBlock();
  }
  target.SetSize(announced);
  const std::uint32_t produced = InflateBlock(source, target.GetData(), announced);
  if (produced != announced) {
    target.SetSize(produced);
  }
  return produced;
}

refptr<TMemoryStream> InflateToNewMemoryStream(TAbstractMemoryStream &source,
                                               std::uint32_t largest) {
  refptr<TMemoryStream> target(new TMemoryStream());
  InflateToMemoryStream(source, *target, largest);
  return target;
}

} // namespace Qelvane
