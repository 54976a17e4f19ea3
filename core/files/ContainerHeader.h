// The on-disk records of the engine's chunked container files (NDF binaries and other data): a
// 40-byte header, the sections' bytes, then a table of 24-byte section entries. Every integer is
// little-endian and each record below has exactly its file layout, so a record is read or written
// with one copy. Offsets are byte offsets into the uncompressed image; a compressed file keeps the
// header as it is and replaces the rest of the image by a zlib body record.
#pragma once

#include <bit>
#include <cstdint>

namespace Qelvane {

static_assert(std::endian::native == std::endian::little,
              "container records are copied as they lie in the file (little-endian)");

// Four characters read in file order as one 32-bit tag ("QEL0", "CNDF", "TOC0", ...).
constexpr std::uint32_t MakeContainerTag(const char (&text)[5]) {
  return std::uint32_t(std::uint8_t(text[0])) | std::uint32_t(std::uint8_t(text[1])) << 8 |
         std::uint32_t(std::uint8_t(text[2])) << 16 | std::uint32_t(std::uint8_t(text[3])) << 24;
}

// Magic of a container with the full header.
inline constexpr std::uint32_t kContainerMagic = MakeContainerTag("QEL0");
// Magic of a container with the short 16-byte prefix record.
inline constexpr std::uint32_t kContainerPrefixMagic = MakeContainerTag("QELF");
// Tag written at the start of the section table (never compared when read).
inline constexpr std::uint32_t kContainerTableTag = MakeContainerTag("TOC0");
// Bit of TContainerHeader::Flags marking a compressed body.
inline constexpr std::uint8_t kContainerCompressedFlag = 0x80;

// Texts of the EException a bad container raises (spelled as the files' users know them).
inline constexpr const char *kContainerBadMagicText = "Wrong Format : bad Magic";
inline constexpr const char *kContainerBadPrefixText = "Wrong Format :Corrupted file.";
inline constexpr const char *kContainerCorruptedText = "Wrong Format : Corrupted file.";

struct TContainerHeader {
  std::uint32_t Magic;       // kContainerMagic
  std::uint32_t Reserved;    // written 0, ignored when read
  std::uint32_t ContentType; // a tag naming the content ("CNDF"); never 0
  std::uint8_t Flags;        // kContainerCompressedFlag; other bits written 0, ignored
  std::uint8_t Padding[3];   // must be 0
  std::uint64_t TableOffset; // offset of the section table in the image
  std::uint64_t DataOffset;  // first byte after the header; the compressed body starts here
  std::uint64_t TotalSize;   // size of the image: the end of the section table
};
static_assert(sizeof(TContainerHeader) == 40, "the header is 40 bytes in the file");

// The short form a file may start with instead of the header: data from offset 16, never
// compressed, image size = the file's size.
struct TContainerPrefix {
  std::uint32_t Magic;       // kContainerPrefixMagic
  std::uint32_t ContentType; // never 0
  std::uint64_t TableOffset; // at least 4
};
static_assert(sizeof(TContainerPrefix) == 16, "the prefix record is 16 bytes in the file");

// The start of the section table, followed by Count entries.
struct TContainerTableHead {
  std::uint32_t Tag; // kContainerTableTag
  std::uint32_t Count;
};
static_assert(sizeof(TContainerTableHead) == 8, "the table head is 8 bytes in the file");

// One section: where its bytes lie in the image.
struct TContainerSectionEntry {
  std::uint32_t Tag;
  std::uint32_t Reserved; // written 0
  std::uint64_t Offset;
  std::uint64_t Length;
};
static_assert(sizeof(TContainerSectionEntry) == 24, "a section entry is 24 bytes in the file");

} // namespace Qelvane
