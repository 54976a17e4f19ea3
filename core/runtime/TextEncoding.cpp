#include "core/runtime/TextEncoding.h"

#include "core/files/Stream.h"

#include <algorithm>
#include <cstring>

namespace Qelvane {

namespace {

// The longest byte-order mark.
constexpr std::uint32_t kLongestBom = 4;

struct TEncodingRecord {
  const char *Name;
  const char16_t *WideName;
  std::uint8_t Bom[kLongestBom];
  std::uint32_t BomLength;
};

constexpr TEncodingRecord kEncodings[] = {
    {"utf-8", u"utf-8", {0xEF, 0xBB, 0xBF, 0}, 3},
    {"utf-le-16", u"utf-le-16", {0xFF, 0xFE, 0, 0}, 2},
    {"utf-be-16", u"utf-be-16", {0xFE, 0xFF, 0, 0}, 2},
    {"utf-le-32", u"utf-le-32", {0xFF, 0xFE, 0x00, 0x00}, 4},
    {"utf-be-32", u"utf-be-32", {0x00, 0x00, 0xFE, 0xFF}, 4},
};
constexpr int kEncodingCount = int(sizeof(kEncodings) / sizeof(kEncodings[0]));

const TEncodingRecord &RecordOf(int id) {
  return kEncodings[id >= 1 && id < kEncodingCount ? id : TextEncodingUtf8];
}

} // namespace

const char *TextEncodingName(int id) {
  return RecordOf(id).Name;
}

const char16_t *TextEncodingNameWide(int id) {
  return RecordOf(id).WideName;
}

const std::uint8_t *TextEncodingBom(int id, std::uint32_t &length) {
  const TEncodingRecord &record = RecordOf(id);
  length = record.BomLength;
  return record.Bom;
}

int DetectTextEncoding(TStream &stream) {
  stream.SetPosition(0);
  std::uint8_t head[kLongestBom] = {};
  const std::uint32_t wanted = std::min(stream.GetSize(), kLongestBom);
  int status = 0;
  const std::uint32_t read = stream.ReadWithStatus(head, wanted, status);
  for (int id = 0; id < kEncodingCount; ++id) {
    const TEncodingRecord &record = kEncodings[id];
    if (read >= record.BomLength && std::memcmp(head, record.Bom, record.BomLength) == 0) {
      stream.SetPosition(record.BomLength);
      return id;
    }
  }
  stream.SetPosition(0);
  return TextEncodingUtf8;
}

} // namespace Qelvane
