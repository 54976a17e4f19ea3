#include "ia/orders/NetworkActionCoders.h"

#include "ia/orders/LittleEndian.h"

#include <algorithm>
#include <string>

namespace Qelvane::IA {

namespace {
// Code units decoded per read: a read's size is 16 bits.
constexpr std::uint32_t kWideTextChunkUnits = 0x4000;
} // namespace

bool TNetworkActionFieldWriter::Int32(std::int32_t value) {
  std::uint8_t bytes[4];
  StoreLittleEndian32(bytes, static_cast<std::uint32_t>(value));
  Writer.Write(bytes, 4);
  return true;
}

bool TNetworkActionFieldWriter::Float(float value) {
  std::uint8_t bytes[4];
  StoreLittleEndianFloat(bytes, value);
  Writer.Write(bytes, 4);
  return true;
}

bool TNetworkActionFieldWriter::Float3(const Vector3 &value) {
  std::uint8_t bytes[12];
  StoreLittleEndianFloat(bytes, value.x);
  StoreLittleEndianFloat(bytes + 4, value.y);
  StoreLittleEndianFloat(bytes + 8, value.z);
  Writer.Write(bytes, 12);
  return true;
}

bool TNetworkActionFieldWriter::UnitReference(const TNetworkUnitReference &reference) {
  std::uint8_t bytes[8];
  StoreLittleEndian32(bytes, static_cast<std::uint32_t>(reference.ObjectId));
  StoreLittleEndian32(bytes + 4, static_cast<std::uint32_t>(reference.DescriptorId));
  Writer.Write(bytes, 8);
  return true;
}

bool TNetworkActionFieldWriter::OrderParams(const TOrderParams &params) {
  std::uint8_t image[TOrderParams::kImageSize];
  params.WriteImage(image);
  Writer.Write(image, TOrderParams::kImageSize);
  return true;
}

bool TNetworkActionFieldWriter::WideText(const TQelStringWide &text) {
  const std::uint32_t length = std::min<std::uint32_t>(text.length(), kWideTextMaxLength);
  std::uint8_t countBytes[2];
  StoreLittleEndian16(countBytes, static_cast<std::uint16_t>(length));
  Writer.Write(countBytes, 2);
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

bool TNetworkActionFieldReader::Int32(std::int32_t &value) {
  std::uint8_t bytes[4];
  if (!Reader.Read(bytes, 4)) {
    return false;
  }
  value = static_cast<std::int32_t>(LoadLittleEndian32(bytes));
  return true;
}

bool TNetworkActionFieldReader::Float(float &value) {
  std::uint8_t bytes[4];
  if (!Reader.Read(bytes, 4)) {
    return false;
  }
  value = LoadLittleEndianFloat(bytes);
  return true;
}

bool TNetworkActionFieldReader::Float3(Vector3 &value) {
  std::uint8_t bytes[12];
  if (!Reader.Read(bytes, 12)) {
    return false;
  }
  value = {LoadLittleEndianFloat(bytes), LoadLittleEndianFloat(bytes + 4),
           LoadLittleEndianFloat(bytes + 8)};
  return true;
}

bool TNetworkActionFieldReader::OrderParams(TOrderParams &params) {
  std::uint8_t image[TOrderParams::kImageSize];
  if (!Reader.Read(image, TOrderParams::kImageSize)) {
    return false;
  }
  params.ReadImage(image);
  return true;
}

bool TNetworkActionFieldReader::WideText(TQelStringWide &text) {
  std::uint8_t countBytes[2];
  if (!Reader.Read(countBytes, 2)) {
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
    if (!Reader.Read(chunk, static_cast<std::uint16_t>(count * 2))) {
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
