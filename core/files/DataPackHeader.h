// The fixed header in front of every data pack: the magic "edat", the version, where the name
// index and the data area lie, and the alignment of the data area. Packs come from a building tool
// outside the program, so the header is checked before anything in the pack is trusted: a pack
// that does not hold together is reported and never mounted.
#pragma once

#include <cstdint>

namespace Qelvane {

class TFileName;
class TStream;

// The header's size in bytes; also where the index of a well-formed pack starts.
constexpr std::uint32_t kDataPackHeaderSize = 1037;
// The only version read.
constexpr std::uint32_t kDataPackVersion = 1;

// Where a pack's data area starts: the end of its index rounded up to the alignment (0 reads as
// 1). The writer lays packs out by it and the reader checks their length with it.
std::uint64_t DataPackDataStart(std::uint64_t indexEnd, std::uint32_t alignment);

// A copy of the header bytes with readers of its fields (little-endian, packed).
struct TDataPackHeader {
  unsigned char Bytes[kDataPackHeaderSize] = {};

  bool HasMagic() const;
  std::uint32_t GetVersion() const { return Read32(4); }
  std::uint32_t GetIndexOffset() const { return Read32(25); }
  std::uint32_t GetIndexSize() const { return Read32(29); }
  std::uint32_t GetDataOffset() const { return Read32(33); }
  std::uint64_t GetDataSize() const;
  std::uint32_t GetAlignment() const { return Read32(45); }
  void SetAlignment(std::uint32_t alignment);

  std::uint32_t Read32(std::uint32_t offset) const;
};

// Reads the header of the pack lying at packStart in the stream and checks it against the pack's
// length (the length the pack's layout implies, the index inside the pack). A fault is reported
// in a "Quit game ?" box naming the pack ("Malformed datapack (%1)", "Bad read ", "Bad datapack
// header (%1)", "Old datapack version (%1)") and answers false. An alignment of 0 reads as 1.
bool CheckDataPackHeader(TStream &stream, std::uint32_t packStart, std::uint32_t packLength,
                         TDataPackHeader &header, const TFileName &name);

// Reports a pack that does not hold together ("Malformed datapack (%1)").
void ReportMalformedDataPack(const TFileName &name);

} // namespace Qelvane
