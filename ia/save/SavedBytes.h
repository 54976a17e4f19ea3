// Saved forms as plain bytes: what fuzz targets and tests store as seeds, compare, and feed back
// to a load. Writes go through the stream save writer (or the physical writer modules save with)
// and reads through the matching reader, so the bytes are exactly a saved game's.
#pragma once

#include "core/files/MemoryStream.h"
#include "ia/save/PhysicalSaveReader.h"
#include "ia/save/PhysicalSaveWriter.h"
#include "ia/save/StreamSaveReader.h"
#include "ia/save/StreamSaveWriter.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

namespace Qelvane::IA {

namespace SavedBytesDetail {

inline std::string BytesOf(TMemoryStream &stream) {
  const auto *data = static_cast<const char *>(stream.GetData());
  return std::string(data, data + stream.GetSize());
}

} // namespace SavedBytesDetail

// The bytes `fill(writer)` writes through a stream save writer.
template <class TFill> std::string SaveToBytes(TFill &&fill) {
  TMemoryStream stream;
  {
    TStreamSaveWriter writer(stream);
    fill(writer);
  }
  return SavedBytesDetail::BytesOf(stream);
}

// The bytes `fill(writer)` writes through a physical save writer of the current version.
template <class TFill> std::string SavePhysicalToBytes(TFill &&fill) {
  TMemoryStream stream;
  {
    TPhysicalSaveWriter writer(stream, kCurrentSaveVersion, nullptr);
    fill(writer);
  }
  return SavedBytesDetail::BytesOf(stream);
}

// A save reader of type TReader over a copy of the bytes, from their start (at most 4 GiB - 1
// bytes).
template <class TReader> class TBytesReaderOf {
public:
  TBytesReaderOf(const std::uint8_t *data, std::size_t size) : Reader(Make(Fill(Stream, data, size))) {}
  explicit TBytesReaderOf(const std::string &bytes)
      : TBytesReaderOf(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size()) {}
  TReader &Get() { return Reader; }

private:
  static TMemoryStream &Fill(TMemoryStream &stream, const std::uint8_t *data, std::size_t size) {
    stream.Write(data, static_cast<std::uint32_t>(size));
    stream.SetPosition(0);
    return stream;
  }
  static TReader Make(TMemoryStream &stream) {
    if constexpr (std::is_constructible_v<TReader, TMemoryStream &>) {
      return TReader(stream);
    } else {
      return TReader(stream, nullptr);
    }
  }
  TMemoryStream Stream;
  TReader Reader;
};

using TBytesSaveReader = TBytesReaderOf<TStreamSaveReader>;
using TPhysicalBytesSaveReader = TBytesReaderOf<TPhysicalSaveReader>;

} // namespace Qelvane::IA
