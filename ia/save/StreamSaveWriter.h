// The raw layer of a save: fields written straight to the shared stream as their memory images,
// with no version stamp and no chunk. Objects whose state is a plain sequence of fields (the
// world's own save state, a side's statistics) write through it, so that the same field code can
// also feed a checksum writer or a chunk.
#pragma once

#include "ia/save/SaveStream.h"

namespace Qelvane {
class TStream;
}

namespace Qelvane::IA {

class TStreamSaveWriter : public TSaveWriter {
public:
  // Writes nothing yet; the version is the current one, the context the simulation thread's.
  explicit TStreamSaveWriter(TStream &stream);
  // Appends the bytes at the stream's position.
  void Write(const void *data, std::uint32_t size) override;
  TStream &GetStream() { return Stream; }

private:
  TStream &Stream;
};

} // namespace Qelvane::IA
