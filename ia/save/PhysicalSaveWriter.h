// The writer an object opens on the shared save stream: it stamps the stream version at the place
// where it is opened, and its chunks go straight to the stream.
#pragma once

#include "ia/save/SaveStream.h"

namespace Qelvane {
class TStream;
}

namespace Qelvane::IA {

class TPhysicalSaveWriter : public TSaveWriter {
public:
  // Writes the version as an int32 to the stream at once.
  TPhysicalSaveWriter(TStream &stream, std::uint32_t version, TSaveLoadContext *context);
  // Writes the bytes to the stream.
  void Write(const void *data, std::uint32_t size) override;
  TStream &GetStream() { return Stream; }

private:
  TStream &Stream;
};

} // namespace Qelvane::IA
