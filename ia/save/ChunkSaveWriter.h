// A versioned, length-prefixed chunk being written. The payload collects in memory and reaches
// the parent (a physical writer or another chunk) only when the chunk is closed, as its 8-byte
// header (version, length) followed by the payload. Chunk writers are scoped: a child closes
// before its parent, so chunks appear in the parent in the order they were closed.
#pragma once

#include "core/files/MemoryStream.h"
#include "ia/save/SaveStream.h"

namespace Qelvane::IA {

class TChunkSaveWriter : public TSaveWriter {
public:
  // Opens a chunk with the parent's version and context.
  explicit TChunkSaveWriter(TSaveWriter &parent);
  // A chunk nested in a chunk (the parent is not copied).
  explicit TChunkSaveWriter(TChunkSaveWriter &parent)
      : TChunkSaveWriter(static_cast<TSaveWriter &>(parent)) {}
  // Opens a chunk with an explicit version (an optional sub-record) and the parent's context.
  TChunkSaveWriter(TSaveWriter &parent, std::uint32_t version);
  // Closes the chunk: header and payload go to the parent.
  ~TChunkSaveWriter() override;

  // Appends to the payload.
  void Write(const void *data, std::uint32_t size) override;
  // The payload stream, for code that writes many small fields.
  TMemoryStream &GetPayload() { return Payload; }

private:
  TSaveWriter &Parent;
  TMemoryStream Payload;
};

} // namespace Qelvane::IA
