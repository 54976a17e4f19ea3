// The raw layer of a load: fields read straight from the shared stream, the counterpart of
// TStreamSaveWriter. Saved games are outside input: a read past the end of the stream yields
// zeros and fails the reader, and loaders compare counts with GetBytesLeft before they reserve
// room for them.
#pragma once

#include "ia/save/SaveStream.h"

namespace Qelvane {
class TStream;
}

namespace Qelvane::IA {

class TStreamSaveReader : public TSaveReader {
public:
  // Reads nothing yet; the version is the current one, the context the simulation thread's.
  explicit TStreamSaveReader(TStream &stream);
  // Copies the next bytes; past the end, the missing ones read as zero and the reader fails.
  void Read(void *data, std::uint32_t size) override;
  // Bytes of the stream after its position.
  std::uint32_t GetBytesLeft();
  // True when count records of recordBytes each can still be read (and count is not negative);
  // otherwise the reader fails and the answer is false.
  bool CheckCount(std::int32_t count, std::uint32_t recordBytes);
  TStream &GetStream() { return Stream; }

private:
  TStream &Stream;
};

} // namespace Qelvane::IA
