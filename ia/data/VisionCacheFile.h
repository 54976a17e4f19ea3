// The map vision cache file: line-of-sight distance bounds between pairs of nearby hexagons,
// built offline for one map (tools/mapgen) and read by TMapInfoVisionCache when the map loads.
// This header holds the one definition of the format that both sides use: the content record,
// the reader (which checks every count, offset and index against the bytes it was given, so a
// damaged or hostile file is refused instead of read out of bounds), the writer, the packing of
// record indices at any width from 1 to 32 bits, and the map signature that ties a file to the
// hexagon grid and the terrain visibility values it was built for.
//
// Layout, little-endian: magic, signature, hexagon width and height (float), columns, rows, index
// width (1 byte), record count R, R records of eight floats, greatest column offset, greatest row
// offset, offset table stride, fourth integer (the slot count, informative), offset table length
// N, N int32 bases (-1: no data), packed index byte count B, B bytes.
#pragma once

#include "core/runtime/Vector.h"

#include <cstdint>

namespace Qelvane::IA {

namespace VisionCacheFormat {
// First integer of every vision cache file.
constexpr std::int32_t kMagic = 43962;
// Fixed part of the map signature, shared by the tool that writes the files and the game that
// reads them; changing it invalidates every cache built before.
constexpr std::int32_t kSignatureSeed = 0x5E0B;
// Widest packed record index.
constexpr std::uint8_t kMaxIndexWidth = 32;
} // namespace VisionCacheFormat

// Range loss bounds of one hexagon pair: pair k = observer level + 2 x target level (0 ground,
// 1 air), each as (minimum, maximum); a pair whose maximum is below its minimum holds no data.
struct TVisionCacheRecord {
  float Values[8];
  float Min(int pair) const { return Values[2 * pair]; }
  float Max(int pair) const { return Values[2 * pair + 1]; }
  bool operator==(const TVisionCacheRecord &) const = default;
};

// The whole content of a file.
struct TVisionCacheFileData {
  std::int32_t Signature = 0;
  float HexagonWidth = 0.0f;
  float HexagonHeight = 0.0f;
  std::int32_t Columns = 0;
  std::int32_t Rows = 0;
  std::uint8_t IndexWidth = 0;
  evector<TVisionCacheRecord> Records;
  std::int32_t GreatestColumnOffset = 0;
  std::int32_t GreatestRowOffset = 0;
  std::int32_t OffsetTableStride = 0;
  std::int32_t FourthInteger = 0;
  // Base slot per (row offset, column offset) at GreatestColumnOffset + stride x dr + dc.
  evector<std::int32_t> OffsetTable;
  evector<std::uint8_t> PackedIndices;
};

// Terrain values that enter the map signature: a terrain type's two dissimulation modifiers.
struct TTerrainVisibilityModifiers {
  float GroundGround = 0.0f;
  float GroundAir = 0.0f;
};

// The signature of a grid and a terrain set: the exclusive or of the truncated hexagon width and
// height, the column and row counts, the seed and each terrain's two truncated modifiers.
std::int32_t ComputeVisionCacheSignature(float hexagonWidth, float hexagonHeight,
                                         std::int32_t columns, std::int32_t rows,
                                         const TTerrainVisibilityModifiers *terrains,
                                         std::uint32_t terrainCount);

// The slots an offset (dc, dr) covers on a grid: one per hexagon pair at that offset.
std::int64_t VisionCacheSlotsAtOffset(std::int32_t columns, std::int32_t rows, std::int32_t dc,
                                      std::int32_t dr);

// Record index of a slot, read from the packed bits (little-endian bit order); the caller keeps
// the slot within the packed bytes.
std::uint32_t UnpackVisionCacheIndex(const std::uint8_t *packed, std::uint32_t byteCount,
                                     std::uint64_t slot, std::uint8_t width);
// Packs the indices at the width (each must fit it) into ceil(count x width / 8) bytes.
evector<std::uint8_t> PackVisionCacheIndices(const std::uint32_t *indices, std::uint32_t count,
                                             std::uint8_t width);
// The narrowest width (at least 1) that holds every index below recordCount.
std::uint8_t VisionCacheIndexWidthFor(std::uint32_t recordCount);

// Reads a file's bytes. True with the content when the magic, the signature (when expected is
// given) and every count, offset base and referenced index agree with the bytes; false, with out
// unspecified, as soon as one does not (nothing is reserved from an unchecked count).
bool ReadVisionCacheFile(const std::uint8_t *bytes, std::uint32_t size,
                         const std::int32_t *expectedSignature, TVisionCacheFileData &out);

// Appends the file's bytes for the content, in the layout above.
void WriteVisionCacheFile(const TVisionCacheFileData &data, evector<std::uint8_t> &out);

} // namespace Qelvane::IA
