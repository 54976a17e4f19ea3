#include "ia/save/StreamSaveWriter.h"

#include "core/files/Stream.h"
#include "ia/save/SaveLoadContext.h"

namespace Qelvane::IA {

TStreamSaveWriter::TStreamSaveWriter(TStream &stream)
    : TSaveWriter(kCurrentSaveVersion, GetCurrentSaveLoadContext()), Stream(stream) {}

void TStreamSaveWriter::Write(const void *data, std::uint32_t size) {
  if (size != 0) {
    Stream.Write(data, size);
  }
}

} // namespace Qelvane::IA
