// The reader an object opens on the shared save stream: it reads the stream version where the
// writer stamped it and holds the payloads of its top-level chunks, which every chunk nested in
// them reads as a window without copying.
#pragma once

#include "core/runtime/Vector.h"
#include "ia/save/SaveStream.h"

namespace Qelvane {
class TStream;
}

namespace Qelvane::IA {

class TPhysicalSaveReader : public TSaveReader {
public:
  // Reads the int32 stream version at once (0 and failed when the stream ends first).
  TPhysicalSaveReader(TStream &stream, TSaveLoadContext *context);
  // Reads the bytes from the stream; a short stream leaves zeros and fails the reader.
  void Read(void *data, std::uint32_t size) override;
  // Bytes left in the stream after the position.
  std::uint32_t GetBytesLeft();
  TStream &GetStream() { return Stream; }
  // Reads size bytes of the stream into a payload buffer that lives as long as this reader; null
  // and failed when the stream holds fewer (nothing is reserved for a length it cannot hold).
  const unsigned char *LoadPayload(std::uint32_t size);

private:
  TStream &Stream;
  // One buffer per top-level chunk, so that a chunk reader still alive from an earlier chunk never
  // points into memory that a later one reused.
  evector<evector<unsigned char>> Buffers;
};

} // namespace Qelvane::IA
