#include "ia/save/ChunkSaveReader.h"

#include "ia/save/PhysicalSaveReader.h"

#include <cstring>

namespace Qelvane::IA {

TChunkSaveReader::TChunkSaveReader(TChunkSaveReader &parent)
    : TSaveReader(0, parent.GetContext(), &parent) {
  OpenIn(parent);
}

TChunkSaveReader::TChunkSaveReader(TChunkSaveReader &parent, std::uint32_t minimumVersion)
    : TSaveReader(0, parent.GetContext(), &parent) {
  if (parent.GetVersion() >= minimumVersion) {
    OpenIn(parent);
  }
}

TChunkSaveReader::TChunkSaveReader(TPhysicalSaveReader &parent)
    : TSaveReader(0, parent.GetContext(), &parent) {
  std::uint32_t header[2] = {0, 0};
  parent.Read(header, sizeof(header));
  if (parent.HasFailed()) {
    MarkFailed();
    return;
  }
  Version = header[0];
  if (header[1] != 0) {
    Data = parent.LoadPayload(header[1]);
    if (Data == nullptr) {
      Version = 0;
      MarkFailed();
      return;
    }
    Size = header[1];
  }
}

void TChunkSaveReader::OpenIn(TChunkSaveReader &parent) {
  std::uint32_t header[2] = {0, 0};
  parent.Read(header, sizeof(header));
  if (parent.HasFailed()) {
    MarkFailed();
    return;
  }
  const std::uint32_t length = header[1];
  if (length > parent.GetBytesLeft()) {
    // A length beyond the parent's window: nothing of it can be trusted, and nothing after it.
    parent.Cursor = parent.Size;
    MarkFailed();
    return;
  }
  Version = header[0];
  if (length != 0) {
    Data = parent.Data + parent.Cursor;
    Size = length;
    parent.Cursor += length;
  }
}

void TChunkSaveReader::Read(void *data, std::uint32_t size) {
  if (size == 0) {
    return;
  }
  const std::uint32_t available = Size - Cursor;
  const std::uint32_t copied = size < available ? size : available;
  if (copied != 0) {
    std::memcpy(data, Data + Cursor, copied);
    Cursor += copied;
  }
  if (copied < size) {
    std::memset(static_cast<unsigned char *>(data) + copied, 0, size - copied);
    MarkFailed();
  }
}

} // namespace Qelvane::IA
