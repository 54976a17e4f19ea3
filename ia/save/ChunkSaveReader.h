// A chunk being read: a window on its payload inside memory an ancestor owns (the physical
// reader's buffer or the parent chunk's window). Opening a chunk moves the parent past the whole
// payload, so what the reading code leaves unread is skipped and newer writers stay readable.
#pragma once

#include "ia/save/SaveStream.h"

namespace Qelvane::IA {

class TPhysicalSaveReader;

class TChunkSaveReader : public TSaveReader {
public:
  // Opens the next chunk of the parent chunk.
  explicit TChunkSaveReader(TChunkSaveReader &parent);
  // Opens the next top-level chunk of the stream.
  explicit TChunkSaveReader(TPhysicalSaveReader &parent);
  // Opens the next chunk of the parent only when the parent's version is at least minimumVersion;
  // otherwise the chunk is absent (version 0) and nothing is consumed.
  TChunkSaveReader(TChunkSaveReader &parent, std::uint32_t minimumVersion);

  // Copies the next bytes of the window; past its end, zeros and the reader fails.
  void Read(void *data, std::uint32_t size) override;
  // True when the chunk was found (its version is not 0).
  bool IsPresent() const { return Version != 0; }
  // Bytes of the window not read yet.
  std::uint32_t GetBytesLeft() const { return Size - Cursor; }

private:
  void OpenIn(TChunkSaveReader &parent);

  const unsigned char *Data = nullptr;
  std::uint32_t Size = 0;
  std::uint32_t Cursor = 0;
};

} // namespace Qelvane::IA
