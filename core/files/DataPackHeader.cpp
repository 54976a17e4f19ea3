#include "core/files/DataPackHeader.h"

#include "core/files/Stream.h"
#include "core/runtime/FileName.h"
#include "core/runtime/MessageBox.h"
#include "core/runtime/StringStreamable.h"

#include <cstring>

namespace Qelvane {

namespace {

void ReportPackFault(const char *format, const TFileName &name, int line) {
  TMessageBoxDescription box;
  box.SourceLine = line;
  box.Icon = MBI_Error;
  box.Caption = "Quit game ?";
  const TStringStreamableImpl<TFileName> parameter(name);
  const TStringStreamable *parameters[] = {&parameter};
  box.Show(format, parameters, 1);
}

} // namespace

std::uint64_t DataPackDataStart(std::uint64_t indexEnd, std::uint32_t alignment) {
  const std::uint64_t step = alignment == 0 ? 1 : alignment;
  return (indexEnd + step - 1) / step * step;
}

bool TDataPackHeader::HasMagic() const {
  return std::memcmp(Bytes, "edat", 4) == 0;
}

std::uint32_t TDataPackHeader::Read32(std::uint32_t offset) const {
  return std::uint32_t(Bytes[offset]) | std::uint32_t(Bytes[offset + 1]) << 8 |
         std::uint32_t(Bytes[offset + 2]) << 16 | std::uint32_t(Bytes[offset + 3]) << 24;
}

std::uint64_t TDataPackHeader::GetDataSize() const {
  return std::uint64_t(Read32(37)) | std::uint64_t(Read32(41)) << 32;
}

void TDataPackHeader::SetAlignment(std::uint32_t alignment) {
  for (int i = 0; i < 4; ++i) {
    Bytes[45 + i] = static_cast<unsigned char>(alignment >> (8 * i));
  }
}

void ReportMalformedDataPack(const TFileName &name) {
  ReportPackFault("Malformed datapack (%1)", name, __LINE__);
}

bool CheckDataPackHeader(TStream &stream, std::uint32_t packStart, std::uint32_t packLength,
                         TDataPackHeader &header, const TFileName &name) {
  stream.SetPosition(packStart);
  if (packLength < kDataPackHeaderSize) {
    ReportMalformedDataPack(name);
    return false;
  }
  int status = 0;
  if (stream.ReadWithStatus(header.Bytes, kDataPackHeaderSize, status) != kDataPackHeaderSize) {
    TMessageBoxDescription box;
    box.SourceLine = __LINE__;
    box.Icon = MBI_Error;
    box.Caption = "Quit game ?";
    box.Show("Bad read ", nullptr, 0);
    return false;
  }
  if (!header.HasMagic()) {
    ReportPackFault("Bad datapack header (%1)", name, __LINE__);
    return false;
  }
  if (header.GetAlignment() == 0) {
    header.SetAlignment(1);
  }
  const std::uint64_t indexEnd = std::uint64_t(header.GetIndexOffset()) + header.GetIndexSize();
  if (header.GetIndexOffset() == kDataPackHeaderSize && header.GetDataSize() != 0) {
    const std::uint64_t expected =
        DataPackDataStart(indexEnd, header.GetAlignment()) + header.GetDataSize();
    if (expected != packLength) {
      ReportMalformedDataPack(name);
      return false;
    }
  }
  if (header.GetVersion() != kDataPackVersion) {
    ReportPackFault("Old datapack version (%1)", name, __LINE__);
    return false;
  }
  // The index and the data area must lie inside the pack, whatever the layout claims.
  if ((header.GetIndexSize() != 0 && indexEnd > packLength) ||
      header.GetDataOffset() > packLength) {
    ReportMalformedDataPack(name);
    return false;
  }
  return true;
}

} // namespace Qelvane
