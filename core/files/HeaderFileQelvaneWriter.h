// Writes a chunked container into a memory-view provider (usually the memory stream a saver hands
// to the virtual file system afterwards): the header, each section's bytes in the order added,
// then the section table and the final header, optionally with the body compressed. The output is
// a valid container only after one of the finishing calls. Counted, so savers can share it.
#pragma once

#include "core/files/ContainerHeader.h"
#include "core/memory/WeakAndRefCountable.h"
#include "core/runtime/Vector.h"

#include <cstdint>

namespace Qelvane {

class TMemoryStream;
class TMemoryViewProvider;

class HeaderFileQelvaneWriter : public TWeakAndRefCountable {
public:
  // Writes the 40-byte header at offset 0 of the output, which must outlive the writer; the
  // write position is then 40.
  HeaderFileQelvaneWriter(TMemoryViewProvider &output, std::uint32_t contentType);
  // Frees the entries; the output is left as it is.
  ~HeaderFileQelvaneWriter() override;
  HeaderFileQelvaneWriter(const HeaderFileQelvaneWriter &) = delete;
  HeaderFileQelvaneWriter &operator=(const HeaderFileQelvaneWriter &) = delete;

  // Appends a section's bytes at the write position and records its entry.
  void AddSection(std::uint32_t tag, const void *bytes, std::uint32_t length);
  // Writes the table and the final header, uncompressed, and cuts the output to the container's
  // end; returns the total size.
  std::uint64_t Finish();
  // The same with the compressed flag, then replaces everything after the header by the body
  // record. The stream must be the writer's output (EException otherwise). Returns the total
  // size of the uncompressed image, as the header records it.
  std::uint64_t FinishCompressed(TMemoryStream &stream);

  // Where the next bytes go.
  std::uint64_t GetPosition() const { return Position; }
  // The header as it stands.
  const TContainerHeader &GetHeader() const { return Header; }

private:
  // Writes the table and the header with or without the compressed flag.
  std::uint64_t FinishImage(bool compressed);
  // Copies bytes to [offset, offset + length) of the output, growing it first; throws
  // EException when the output cannot grow that far.
  void WriteAt(std::uint64_t offset, const void *bytes, std::uint64_t length);

  TMemoryViewProvider *Output;
  TContainerHeader Header;
  evector<TContainerSectionEntry> Entries;
  std::uint64_t Position = 0;
};

} // namespace Qelvane
