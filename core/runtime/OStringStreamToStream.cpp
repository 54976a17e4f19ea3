#include "core/runtime/OStringStreamToStream.h"

#include "core/files/Stream.h"

#include <cstdint>
#include <string>

namespace Qelvane {

OStringStreamToStream_streambuf<char>::OStringStreamToStream_streambuf(TStream *target)
    : std::stringbuf(std::ios_base::in | std::ios_base::out), Target(target) {}

OStringStreamToStream_streambuf<char>::~OStringStreamToStream_streambuf() {
  sync();
}

int OStringStreamToStream_streambuf<char>::sync() {
  const std::string text = str();
  if (!text.empty()) {
    Target->Write(text.data(), static_cast<std::uint32_t>(text.size()));
    str(std::string());
  }
  return 0;
}

OStringStreamToStream<char>::OStringStreamToStream(TStream *target)
    : std::ostream(nullptr), Buffer(new OStringStreamToStream_streambuf<char>(target)) {
  rdbuf(Buffer);
}

OStringStreamToStream<char>::~OStringStreamToStream() {
  rdbuf(nullptr);
  delete Buffer;
}

} // namespace Qelvane
