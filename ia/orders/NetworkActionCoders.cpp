#include "ia/orders/NetworkActionCoders.h"

#include "core/runtime/LittleEndian.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace Qelvane::IA {

namespace {
// Code units decoded per read: a read's size is 16 bits.
constexpr std::uint32_t kWideTextChunkUnits = 0x4000;
} // namespace

void TNetworkActionFieldWriter::Flush() {
  if (StagedSize != 0) {
    Writer.Write(Staged, static_cast<std::uint16_t>(StagedSize));
    StagedSize = 0;
  }
}

bool TNetworkActionFieldWriter::Int32(std::int32_t value) {
  StoreLittleEndian32(Stage(4), static_cast<std::uint32_t>(value));
  return true;
}

bool TNetworkActionFieldWriter::Float(float value) {
  StoreLittleEndianFloat(Stage(4), value);
  return true;
}

bool TNetworkActionFieldWriter::Float3(const Vector3 &value) {
  std::uint8_t *bytes = Stage(12);
  StoreLittleEndianFloat(bytes, value.x);
  StoreLittleEndianFloat(bytes + 4, value.y);
  StoreLittleEndianFloat(bytes + 8, value.z);
  return true;
}

bool TNetworkActionFieldWriter::UnitReference(const TNetworkUnitReference &reference) {
  std::uint8_t *bytes = Stage(8);
  StoreLittleEndian32(bytes, static_cast<std::uint32_t>(reference.ObjectId));
  StoreLittleEndian32(bytes + 4, static_cast<std::uint32_t>(reference.DescriptorId));
  return true;
}

bool TNetworkActionFieldWriter::OrderParams(const TOrderParams &params) {
  std::uint8_t image[TOrderParams::kImageSize];
  params.WriteImage(image);
  std::memcpy(Stage(TOrderParams::kImageSize), image, TOrderParams::kImageSize);
  return true;
}

bool TNetworkActionFieldWriter::WideText(const TQelStringWide &text) {
  const std::uint32_t length = std::min<std::uint32_t>(text.length(), kWideTextMaxLength);
  StoreLittleEndian16(Stage(2), static_cast<std::uint16_t>(length));
  Flush();
  std::uint8_t chunk[kWideTextChunkUnits * 2];
  for (std::uint32_t done = 0; done < length;) {
    const std::uint32_t units = std::min(length - done, kWideTextChunkUnits);
    for (std::uint32_t i = 0; i < units; ++i) {
      StoreLittleEndian16(chunk + 2 * i, static_cast<std::uint16_t>(text[done + i]));
    }
    Writer.Write(chunk, static_cast<std::uint16_t>(units * 2));
    done += units;
  }
  return true;
}

bool TNetworkActionFieldReader::Float(float &value) {
  std::uint8_t bytes[4];
  if (!Bytes(bytes, 4)) {
    return false;
  }
  value = LoadLittleEndianFloat(bytes);
  return true;
}

bool TNetworkActionFieldReader::Float3(Vector3 &value) {
  std::uint8_t bytes[12];
  if (!Bytes(bytes, 12)) {
    return false;
  }
  value = {LoadLittleEndianFloat(bytes), LoadLittleEndianFloat(bytes + 4),
           LoadLittleEndianFloat(bytes + 8)};
  return true;
}

bool TNetworkActionFieldReader::OrderParams(TOrderParams &params) {
  std::uint8_t image[TOrderParams::kImageSize];
  if (!Bytes(image, TOrderParams::kImageSize)) {
    return false;
  }
  params.ReadImage(image);
  return true;
}

bool TNetworkActionFieldReader::WideText(TQelStringWide &text) {
  std::uint8_t countBytes[2];
  if (!Bytes(countBytes, 2)) {
    return false;
  }
  const std::uint32_t length = LoadLittleEndian16(countBytes);
  if (length > Reader.GetRemainingSize() / 2) {
    return false;
  }
  std::u16string units(length, u'\0');
  std::uint8_t chunk[kWideTextChunkUnits * 2];
  for (std::uint32_t done = 0; done < length;) {
    const std::uint32_t count = std::min(length - done, kWideTextChunkUnits);
    if (!Bytes(chunk, static_cast<std::uint16_t>(count * 2))) {
      return false;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
      units[done + i] = static_cast<char16_t>(LoadLittleEndian16(chunk + 2 * i));
    }
    done += count;
  }
  text = TQelStringWide(units.data(), units.size());
  return true;
}

} // namespace Qelvane::IA
