// Opens a chunked container (NDF binaries and other engine data): checks the header, inflates a
// compressed body once into a memory image, and indexes the section table by tag. The caller
// opens the file through the virtual file system and hands over the provider of the resulting
// stream; sections are then read from GetDataProvider at the offsets FindSection gives. Every
// offset and length the file declares is checked against the image before it is used, so a
// damaged or hostile file is refused with an EException and never causes a read outside it.
#pragma once

#include "core/files/ContainerHeader.h"
#include "core/memory/RefPtr.h"
#include "core/runtime/FastHashMap.h"

#include <cstdint>

namespace Qelvane {

class TMemoryStream;
class TMemoryViewProvider;

class HeaderFileQelvaneReader {
public:
  // Sections a typical file has: their index fits in the object without allocating.
  static constexpr std::uint32_t kInObjectSections = 16;

  // Reads and validates the container. Throws EException "Wrong Format : bad Magic" for an
  // unknown magic, "Wrong Format :Corrupted file." for a bad "QELF" record and "Wrong Format :
  // Corrupted file." for any other damage (header, extents, compressed body).
  explicit HeaderFileQelvaneReader(TMemoryViewProvider &source);
  ~HeaderFileQelvaneReader();
  HeaderFileQelvaneReader(const HeaderFileQelvaneReader &) = delete;
  HeaderFileQelvaneReader &operator=(const HeaderFileQelvaneReader &) = delete;

  // The content type tag of the header.
  std::uint32_t GetContentType() const { return Header.ContentType; }
  // The header as read (a "QELF" prefix turned into the equivalent header).
  const TContainerHeader &GetHeader() const { return Header; }
  // Where the sections are read: the inflated image when the body was compressed, else the
  // source given here (the one the reader was built from). The image outlives the reader.
  refptr<TMemoryViewProvider> GetDataProvider(TMemoryViewProvider &source) const;
  // Whether the table has an entry with the tag.
  bool HasSection(std::uint32_t tag) const { return Sections.Contains(tag); }
  // The entry of the tag (the first in table order when it occurs twice), or null.
  const TContainerSectionEntry *FindSection(std::uint32_t tag) const;
  // Entries in the section table.
  std::uint32_t GetSectionCount() const { return TableHead.Count; }

private:
  using TSectionMap =
      TFastHashMap<std::uint32_t, TContainerSectionEntry, HashWrap::default_hash<std::uint32_t>,
                   HashWrap::default_equal<std::uint32_t>, kInObjectSections>;

  // Reads the header or the prefix record; throws on a bad magic or record.
  void ReadHeader(TMemoryViewProvider &source, std::uint64_t sourceSize);
  // Inflates the body record into Image.
  void Inflate(TMemoryViewProvider &source, std::uint64_t sourceSize);
  // Reads the table from the image provider and indexes it.
  void ReadTable(TMemoryViewProvider &image);

  TContainerHeader Header{};
  TContainerTableHead TableHead{};
  TSectionMap Sections;
  // The inflated image; null when the file is not compressed.
  refptr<TMemoryStream> Image;
};

} // namespace Qelvane
