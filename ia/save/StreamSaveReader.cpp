#include "ia/save/StreamSaveReader.h"

#include "core/files/Stream.h"
#include "ia/save/SaveLoadContext.h"

#include <cstring>

namespace Qelvane::IA {

TStreamSaveReader::TStreamSaveReader(TStream &stream)
    : TSaveReader(kCurrentSaveVersion, GetCurrentSaveLoadContext(), nullptr), Stream(stream) {}

void TStreamSaveReader::Read(void *data, std::uint32_t size) {
  if (size == 0) {
    return;
  }
  std::uint32_t got = 0;
  if (size <= GetBytesLeft()) {
    int status = 0;
    got = Stream.ReadWithStatus(data, size, status);
  } else {
    Stream.SetPosition(Stream.GetSize());
  }
  if (got < size) {
    std::memset(static_cast<unsigned char *>(data) + got, 0, size - got);
    MarkFailed();
  }
}

std::uint32_t TStreamSaveReader::GetBytesLeft() {
  const std::uint32_t size = Stream.GetSize();
  const std::uint32_t position = Stream.GetPosition();
  return position < size ? size - position : 0;
}

bool TStreamSaveReader::CheckCount(std::int32_t count, std::uint32_t recordBytes) {
  if (count < 0 || std::uint64_t(count) * recordBytes > GetBytesLeft()) {
    MarkFailed();
    return false;
  }
  return true;
}

} // namespace Qelvane::IA
