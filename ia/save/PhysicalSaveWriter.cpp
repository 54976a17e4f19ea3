#include "ia/save/PhysicalSaveWriter.h"

#include "core/files/Stream.h"

namespace Qelvane::IA {

TPhysicalSaveWriter::TPhysicalSaveWriter(TStream &stream, std::uint32_t version,
                                         TSaveLoadContext *context)
    : TSaveWriter(version, context), Stream(stream) {
  WriteValue(version);
}

void TPhysicalSaveWriter::Write(const void *data, std::uint32_t size) {
  if (size != 0) {
    Stream.Write(data, size);
  }
}

} // namespace Qelvane::IA
