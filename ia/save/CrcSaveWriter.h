// The third save writer: takes the same writes as a chunk or physical writer but feeds them into
// an MD5 digest, a fingerprint of the state written into it. Checksum forms write the fields of
// nested chunks into the same writer, with no headers, so nested state reaches the digest too.
#pragma once

#include "core/runtime/MD5Digest.h"
#include "ia/save/SaveStream.h"

namespace Qelvane::IA {

class TCrcSaveWriter : public TSaveWriter {
public:
  // An empty digest; version 0, no context.
  TCrcSaveWriter();
  // Feeds the bytes to the digest; nothing is stored.
  void Write(const void *data, std::uint32_t size) override;
  // The MD5 of every byte written so far (the writer may go on receiving bytes).
  MD5Digest GetDigest() const;

private:
  MD5Context Context;
};

} // namespace Qelvane::IA
