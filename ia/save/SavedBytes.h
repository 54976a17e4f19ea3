// Saved forms as plain bytes: what fuzz targets and tests store as seeds, compare, and feed back
// to a load. Writes go through the stream save writer and reads through the stream save reader, so
// the bytes are exactly a saved game's.
#pragma once

#include "core/files/MemoryStream.h"
#include "ia/save/StreamSaveReader.h"
#include "ia/save/StreamSaveWriter.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Qelvane::IA {

// The bytes `fill(writer)` writes through a stream save writer.
template <class TFill> std::string SaveToBytes(TFill &&fill) {
  TMemoryStream stream;
  {
    TStreamSaveWriter writer(stream);
    fill(writer);
  }
  const auto *data = static_cast<const char *>(stream.GetData());
  return std::string(data, data + stream.GetSize());
}

// A save reader over a copy of the bytes, from their start (at most 4 GiB - 1 bytes).
class TBytesSaveReader {
public:
  TBytesSaveReader(const std::uint8_t *data, std::size_t size) : Reader(Fill(Stream, data, size)) {}
  TStreamSaveReader &Get() { return Reader; }

private:
  static TMemoryStream &Fill(TMemoryStream &stream, const std::uint8_t *data, std::size_t size) {
    stream.Write(data, static_cast<std::uint32_t>(size));
    stream.SetPosition(0);
    return stream;
  }
  TMemoryStream Stream;
  TStreamSaveReader Reader;
};

} // namespace Qelvane::IA
