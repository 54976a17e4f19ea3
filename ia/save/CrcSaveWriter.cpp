#include "ia/save/CrcSaveWriter.h"

namespace Qelvane::IA {

TCrcSaveWriter::TCrcSaveWriter() : TSaveWriter(0, nullptr) {
  MD5Init(Context);
}

void TCrcSaveWriter::Write(const void *data, std::uint32_t size) {
  MD5Update(Context, data, static_cast<std::ptrdiff_t>(size));
}

MD5Digest TCrcSaveWriter::GetDigest() const {
  MD5Context copy = Context;
  MD5Digest digest;
  MD5Final(copy, digest);
  return digest;
}

} // namespace Qelvane::IA
