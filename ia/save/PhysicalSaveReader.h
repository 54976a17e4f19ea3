// The reader an object opens on the shared save stream: it reads the stream version where the
// writer stamped it and holds the payload of the top-level chunk being read, which every chunk
// nested in it reads as a window without copying.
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
  // Replaces the payload buffer by size bytes of the stream; null and failed when the stream holds
  // fewer (nothing is reserved for a length the stream cannot hold).
  const unsigned char *LoadPayload(std::uint32_t size);

private:
  TStream &Stream;
  evector<unsigned char> Buffer;
};

} // namespace Qelvane::IA
