#include "core/files/HeaderFileQelvaneWriter.h"

#include "core/files/MemoryStream.h"
#include "core/files/MemoryView.h"
#include "core/files/SharedMemoryStream.h"
#include "core/files/ZLibStreams.h"
#include "core/runtime/Exception.h"

#include <cstring>

namespace Qelvane {

HeaderFileQelvaneWriter::HeaderFileQelvaneWriter(TMemoryViewProvider &output,
                                                 std::uint32_t contentType)
    : Output(&output), Header{} {
  Header.Magic = kContainerMagic;
  Header.ContentType = contentType;
  Header.DataOffset = sizeof(TContainerHeader);
  WriteAt(0, &Header, sizeof(Header));
  Position = sizeof(Header);
}

HeaderFileQelvaneWriter::~HeaderFileQelvaneWriter() = default;

void HeaderFileQelvaneWriter::WriteAt(std::uint64_t offset, const void *bytes,
                                      std::uint64_t length) {
  Output->EnsureSize(offset, length);
  // Providers that cannot grow (files held in memory) or that address 32 bits only would
  // otherwise be written past their end.
  if (Output->GetProviderSize() < offset + length) {
    throw EException("HeaderFileQelvaneWriter : the output cannot hold the container");
  }
  if (length != 0) {
    refptr<TMemoryView> view = Output->CreateView(offset, length);
    std::memcpy(view->GetData(), bytes, length);
  }
}

void HeaderFileQelvaneWriter::AddSection(std::uint32_t tag, const void *bytes,
                                         std::uint32_t length) {
  WriteAt(Position, bytes, length);
  Entries.push_back(TContainerSectionEntry{tag, 0, Position, length});
  Position += length;
}

std::uint64_t HeaderFileQelvaneWriter::FinishImage(bool compressed) {
  Header.TableOffset = Position;
  const TContainerTableHead head{kContainerTableTag, Entries.size()};
  WriteAt(Position, &head, sizeof(head));
  Position += sizeof(head);
  for (const TContainerSectionEntry &entry : Entries) {
    WriteAt(Position, &entry, sizeof(entry));
    Position += sizeof(entry);
  }
  Header.Flags = compressed ? kContainerCompressedFlag : 0;
  Header.TotalSize = Position;
  WriteAt(0, &Header, sizeof(Header));
  if (Output->GetProviderSize() > Position) {
    Output->Resize(Position);
  }
  return Header.TotalSize;
}

std::uint64_t HeaderFileQelvaneWriter::Finish() {
  return FinishImage(false);
}

std::uint64_t HeaderFileQelvaneWriter::FinishCompressed(TMemoryStream &stream) {
  if (static_cast<TMemoryViewProvider *>(&stream) != Output) {
    throw EException("HeaderFileQelvaneWriter::FinishCompressed : not the writer's output");
  }
  const std::uint64_t totalSize = FinishImage(true);
  const auto dataOffset = std::uint32_t(Header.DataOffset);
  refptr<TMemoryStream> record;
  {
    refptr<TSharedMemoryStream> body(
        new TSharedMemoryStream(static_cast<unsigned char *>(stream.GetData()) + dataOffset,
                                std::uint32_t(totalSize - dataOffset)));
    record = ZLibCompressStream(*body);
  }
  stream.SetSize(dataOffset + record->GetSize());
  std::memcpy(static_cast<unsigned char *>(stream.GetData()) + dataOffset, record->GetData(),
              record->GetSize());
  return totalSize;
}

} // namespace Qelvane
