#include "ia/data/VisionCacheFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace Qelvane::IA {

namespace {

// Truncation toward zero that stays defined for NaN and values beyond 32 bits.
std::int32_t TruncateToInt(float value) {
  if (!(std::fabs(value) < 2147483648.0f)) {
    return 0;
  }
  return static_cast<std::int32_t>(value);
}

// Reads little-endian values from a byte range, failing instead of reading past its end.
class TVisionCacheCursor {
public:
  TVisionCacheCursor(const std::uint8_t *bytes, std::uint32_t size) : Bytes(bytes), Size(size) {}
  std::uint32_t Left() const { return Size - Position; }
  template <class V> bool Read(V &value) {
    if (Left() < sizeof(V)) {
      return false;
    }
    std::memcpy(&value, Bytes + Position, sizeof(V));
    Position += sizeof(V);
    return true;
  }
  // count elements of elementSize bytes, after checking that they are there.
  template <class V> bool ReadArray(std::int32_t count, evector<V> &values) {
    if (count < 0 || static_cast<std::uint64_t>(count) * sizeof(V) > Left()) {
      return false;
    }
    values.Resize(static_cast<std::uint32_t>(count));
    if (count > 0) {
      std::memcpy(values.data(), Bytes + Position, static_cast<std::size_t>(count) * sizeof(V));
    }
    Position += static_cast<std::uint32_t>(count) * sizeof(V);
    return true;
  }

private:
  const std::uint8_t *Bytes;
  std::uint32_t Size;
  std::uint32_t Position = 0;
};

template <class V> void Append(evector<std::uint8_t> &out, const V &value) {
  std::uint8_t bytes[sizeof(V)];
  std::memcpy(bytes, &value, sizeof(V));
  out.Append(bytes, bytes + sizeof(V));
}

// Offsets, bases and indices agree with the grid and the packed bytes.
bool VisionCacheTablesAreSound(const TVisionCacheFileData &data) {
  const std::int64_t gco = data.GreatestColumnOffset;
  const std::int64_t gro = data.GreatestRowOffset;
  const std::int64_t stride = data.OffsetTableStride;
  // Distinct (dc, dr) give distinct table entries, all within the table.
  if (gco < 0 || gro < 0 || stride < 2 * gco + 1 ||
      gco + stride * gro + gco >= static_cast<std::int64_t>(data.OffsetTable.size())) {
    return false;
  }
  const std::uint64_t slotCount =
      static_cast<std::uint64_t>(data.PackedIndices.size()) * 8u / data.IndexWidth;
  std::uint64_t usedSlots = 0;
  for (std::int64_t dr = 0; dr <= gro; ++dr) {
    for (std::int64_t dc = -gco; dc <= gco; ++dc) {
      const std::int32_t base = data.OffsetTable[static_cast<std::uint32_t>(gco + stride * dr + dc)];
      if (base == -1) {
        continue;
      }
      const std::int64_t slots = VisionCacheSlotsAtOffset(
          data.Columns, data.Rows, static_cast<std::int32_t>(dc), static_cast<std::int32_t>(dr));
      if (base < 0 || static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(slots) >
                          slotCount) {
        return false;
      }
      usedSlots = std::max<std::uint64_t>(usedSlots, static_cast<std::uint64_t>(base + slots));
    }
  }
  for (std::uint64_t slot = 0; slot < usedSlots; ++slot) {
    if (UnpackVisionCacheIndex(data.PackedIndices.data(), data.PackedIndices.size(), slot,
                               data.IndexWidth) >= data.Records.size()) {
      return false;
    }
  }
  return true;
}

} // namespace

std::int32_t ComputeVisionCacheSignature(float hexagonWidth, float hexagonHeight,
                                         std::int32_t columns, std::int32_t rows,
                                         const TTerrainVisibilityModifiers *terrains,
                                         std::uint32_t terrainCount) {
  std::int32_t signature = TruncateToInt(hexagonWidth) ^ TruncateToInt(hexagonHeight) ^ columns ^
                           rows ^ VisionCacheFormat::kSignatureSeed;
  for (std::uint32_t i = 0; i < terrainCount; ++i) {
    signature ^= TruncateToInt(terrains[i].GroundGround) ^ TruncateToInt(terrains[i].GroundAir);
  }
  return signature;
}

std::int64_t VisionCacheSlotsAtOffset(std::int32_t columns, std::int32_t rows, std::int32_t dc,
                                      std::int32_t dr) {
  const std::int64_t across = static_cast<std::int64_t>(columns) - (dc < 0 ? -static_cast<std::int64_t>(dc) : dc);
  const std::int64_t down = static_cast<std::int64_t>(rows) - dr;
  return across > 0 && down > 0 ? across * down : 0;
}

std::uint32_t UnpackVisionCacheIndex(const std::uint8_t *packed, std::uint32_t byteCount,
                                     std::uint64_t slot, std::uint8_t width) {
  const std::uint64_t bit = slot * width;
  const std::uint64_t first = bit / 8;
  std::uint64_t window = 0;
  // A width of up to 32 bits spans at most five bytes after a shift of up to 7.
  for (std::uint64_t i = 0; i < 5 && first + i < byteCount; ++i) {
    window |= static_cast<std::uint64_t>(packed[first + i]) << (8 * i);
  }
  const std::uint64_t mask = width >= 32 ? 0xFFFFFFFFull : ((1ull << width) - 1);
  return static_cast<std::uint32_t>((window >> (bit % 8)) & mask);
}

evector<std::uint8_t> PackVisionCacheIndices(const std::uint32_t *indices, std::uint32_t count,
                                             std::uint8_t width) {
  if (width == 0 || width > VisionCacheFormat::kMaxIndexWidth) {
    throw std::invalid_argument("vision cache index width outside 1 to 32 bits");
  }
  evector<std::uint8_t> packed;
  packed.Resize(static_cast<std::uint32_t>((static_cast<std::uint64_t>(count) * width + 7) / 8),
                0u);
  for (std::uint32_t slot = 0; slot < count; ++slot) {
    if (width < 32 && (indices[slot] >> width) != 0) {
      throw std::invalid_argument("vision cache record index wider than its packing");
    }
    const std::uint64_t bit = static_cast<std::uint64_t>(slot) * width;
    for (std::uint8_t b = 0; b < width; ++b) {
      if (((indices[slot] >> b) & 1u) != 0) {
        packed[static_cast<std::uint32_t>((bit + b) / 8)] |=
            static_cast<std::uint8_t>(1u << ((bit + b) % 8));
      }
    }
  }
  return packed;
}

std::uint8_t VisionCacheIndexWidthFor(std::uint32_t recordCount) {
  std::uint8_t width = 1;
  while (width < 32 && recordCount > (1u << width)) {
    ++width;
  }
  return width;
}

bool ReadVisionCacheFile(const std::uint8_t *bytes, std::uint32_t size,
                         const std::int32_t *expectedSignature, TVisionCacheFileData &out) {
  TVisionCacheCursor in(bytes, size);
  std::int32_t magic = 0;
  if (!in.Read(magic) || magic != VisionCacheFormat::kMagic) {
    return false;
  }
  if (!in.Read(out.Signature) ||
      (expectedSignature != nullptr && out.Signature != *expectedSignature)) {
    return false;
  }
  std::int32_t recordCount = 0;
  std::int32_t tableLength = 0;
  std::int32_t packedBytes = 0;
  const bool complete =
      in.Read(out.HexagonWidth) && in.Read(out.HexagonHeight) && in.Read(out.Columns) &&
      in.Read(out.Rows) && in.Read(out.IndexWidth) && in.Read(recordCount) &&
      in.ReadArray(recordCount, out.Records) && in.Read(out.GreatestColumnOffset) &&
      in.Read(out.GreatestRowOffset) && in.Read(out.OffsetTableStride) &&
      in.Read(out.FourthInteger) && in.Read(tableLength) &&
      in.ReadArray(tableLength, out.OffsetTable) && in.Read(packedBytes) &&
      in.ReadArray(packedBytes, out.PackedIndices);
  if (!complete || out.Columns <= 0 || out.Rows <= 0 || out.IndexWidth == 0 ||
      out.IndexWidth > VisionCacheFormat::kMaxIndexWidth) {
    return false;
  }
  return VisionCacheTablesAreSound(out);
}

void WriteVisionCacheFile(const TVisionCacheFileData &data, evector<std::uint8_t> &out) {
  Append(out, VisionCacheFormat::kMagic);
  Append(out, data.Signature);
  Append(out, data.HexagonWidth);
  Append(out, data.HexagonHeight);
  Append(out, data.Columns);
  Append(out, data.Rows);
  Append(out, data.IndexWidth);
  Append(out, static_cast<std::int32_t>(data.Records.size()));
  for (const TVisionCacheRecord &record : data.Records) {
    Append(out, record);
  }
  Append(out, data.GreatestColumnOffset);
  Append(out, data.GreatestRowOffset);
  Append(out, data.OffsetTableStride);
  Append(out, data.FourthInteger);
  Append(out, static_cast<std::int32_t>(data.OffsetTable.size()));
  for (std::int32_t base : data.OffsetTable) {
    Append(out, base);
  }
  Append(out, static_cast<std::int32_t>(data.PackedIndices.size()));
  out.Append(data.PackedIndices.begin(), data.PackedIndices.end());
}

} // namespace Qelvane::IA
