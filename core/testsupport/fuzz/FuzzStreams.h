// Fuzz inputs as the streams readers take: a memory stream holding a copy of the input's bytes
// (a copy of exactly that size, so that a read past the end is caught), and a stream's bytes back.
#pragma once

#include "core/files/MemoryStream.h"

#include <cstring>
#include <string>

namespace Qelvane::Fuzz {

inline refptr<TMemoryStream> MemoryStreamOf(const void *data, std::size_t size) {
  refptr<TMemoryStream> stream(new TMemoryStream(std::uint32_t(size)));
  if (size != 0) {
    std::memcpy(stream->GetData(), data, size);
  }
  return stream;
}

inline std::string BytesOf(const refptr<TMemoryStream> &stream) {
  return std::string(static_cast<const char *>(stream->GetData()), stream->GetSize());
}

} // namespace Qelvane::Fuzz
