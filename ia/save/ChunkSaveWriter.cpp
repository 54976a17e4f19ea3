#include "ia/save/ChunkSaveWriter.h"

namespace Qelvane::IA {

TChunkSaveWriter::TChunkSaveWriter(TSaveWriter &parent)
    : TSaveWriter(parent.GetVersion(), parent.GetContext()), Parent(parent) {}

TChunkSaveWriter::TChunkSaveWriter(TSaveWriter &parent, std::uint32_t version)
    : TSaveWriter(version, parent.GetContext()), Parent(parent) {}

TChunkSaveWriter::~TChunkSaveWriter() {
  const std::uint32_t length = Payload.GetSize();
  const std::uint32_t header[2] = {Version, length};
  Parent.Write(header, sizeof(header));
  Parent.Write(Payload.GetData(), length);
}

void TChunkSaveWriter::Write(const void *data, std::uint32_t size) {
  if (size != 0) {
    Payload.Write(data, size);
  }
}

} // namespace Qelvane::IA
