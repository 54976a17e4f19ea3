#include "ia/phases/ZoneMeshFile.h"

#include "core/files/AbstractMemoryStream.h"
#include "core/runtime/Crc.h"

#include <cstring>

namespace Qelvane::IA {

std::uint16_t ZoneMeshFormat::HeaderChecksum(const std::uint8_t *headerBytes) {
  // Each step starts from the bit reversal of the previous one, which the continue form does.
  const std::uint16_t magic = Crc16(headerBytes, 4);
  const std::uint16_t version = Crc16Continue(magic, headerBytes + 4, 2);
  return Crc16Continue(version, headerBytes + 6, 4);
}

namespace {

// A bounded cursor over the file's bytes: every read says whether the bytes were there.
class TZoneMeshCursor {
public:
  TZoneMeshCursor(const std::uint8_t *data, std::uint32_t size) : Data(data), Size(size) {}

  std::uint32_t Left() const { return Size - Position; }
  std::uint32_t GetPosition() const { return Position; }
  bool Seek(std::int64_t offset) {
    if (offset < 0 || offset > Size) {
      return false;
    }
    Position = static_cast<std::uint32_t>(offset);
    return true;
  }
  bool Skip(std::uint32_t count) {
    if (count > Left()) {
      return false;
    }
    Position += count;
    return true;
  }
  bool Bytes(void *out, std::uint32_t count) {
    if (count > Left()) {
      return false;
    }
    std::memcpy(out, Data + Position, count);
    Position += count;
    return true;
  }
  const std::uint8_t *Here() const { return Data + Position; }
  template <class T> bool Value(T &out) { return Bytes(&out, sizeof(T)); }

private:
  const std::uint8_t *Data;
  std::uint32_t Size;
  std::uint32_t Position = 0;
};

// Reads a section header; answers 0 or the failed check's code and the payload length.
EZoneMeshResult ReadSectionHeader(TZoneMeshCursor &cursor, const char (&tag)[5],
                                  std::uint32_t &length) {
  char found[4];
  std::int32_t reserved = 0;
  std::int32_t declared = 0;
  if (!cursor.Bytes(found, 4)) {
    return ZoneMeshBadSize;
  }
  if (std::memcmp(found, tag, 4) != 0) {
    return ZoneMeshBadTag;
  }
  if (!cursor.Value(reserved) || !cursor.Value(declared)) {
    return ZoneMeshBadSize;
  }
  if (declared < 0 || static_cast<std::uint32_t>(declared) > cursor.Left()) {
    return ZoneMeshBadSize;
  }
  length = static_cast<std::uint32_t>(declared);
  return ZoneMeshOk;
}

EZoneMeshResult ReadTexts(TZoneMeshCursor &cursor, std::uint32_t length,
                          evector<TQelString<char>> &texts) {
  std::uint32_t consumed = 0;
  while (consumed < length) {
    std::uint16_t count = 0;
    std::uint16_t checksum = 0;
    // An entry must lie wholly inside its section.
    if (length - consumed < 4 || !cursor.Value(count) || !cursor.Value(checksum)) {
      return ZoneMeshBadSection;
    }
    const std::uint32_t entry = ZoneMeshFormat::TextEntrySize(count);
    if (entry > length - consumed) {
      return ZoneMeshBadSection;
    }
    if (Crc16(cursor.Here(), count) != checksum) {
      return ZoneMeshBadChecksum;
    }
    texts.push_back(TQelString<char>(reinterpret_cast<const char *>(cursor.Here()), count));
    cursor.Skip(entry - 4);
    consumed += entry;
  }
  return ZoneMeshOk;
}

EZoneMeshResult ReadVertices(TZoneMeshCursor &cursor, std::uint32_t length,
                             evector<Vector2> &vertices, Box2 &bounds) {
  std::int32_t count = 0;
  if (length < ZoneMeshFormat::kVertexSectionFixed || !cursor.Value(count) || count < 0 ||
      std::uint64_t(length) != ZoneMeshFormat::kVertexSectionFixed +
                                   std::uint64_t(count) * ZoneMeshFormat::kBytesPerVertex) {
    return ZoneMeshBadSection;
  }
  cursor.Value(bounds.min.x);
  cursor.Value(bounds.min.y);
  cursor.Value(bounds.max.x);
  cursor.Value(bounds.max.y);
  // The length was checked against the bytes left, so the count is bounded by the file.
  vertices.Reserve(vertices.size() + static_cast<std::uint32_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    Vector2 vertex{};
    cursor.Value(vertex.x);
    cursor.Value(vertex.y);
    vertices.push_back(vertex);
  }
  return ZoneMeshOk;
}

EZoneMeshResult ReadTriangles(TZoneMeshCursor &cursor, std::uint32_t length,
                              std::uint32_t vertexCount, evector<TZoneMeshTriangle> &triangles) {
  std::int32_t count = 0;
  if (length < ZoneMeshFormat::kTriangleSectionFixed || !cursor.Value(count) || count < 0 ||
      std::uint64_t(length) != ZoneMeshFormat::kTriangleSectionFixed +
                                   std::uint64_t(count) * ZoneMeshFormat::kBytesPerTriangle) {
    return ZoneMeshBadSection;
  }
  triangles.Reserve(triangles.size() + static_cast<std::uint32_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    TZoneMeshTriangle triangle{};
    cursor.Value(triangle.Vertex);
    cursor.Value(triangle.Code);
    for (std::int32_t index : triangle.Vertex) {
      if (index < 0 || static_cast<std::uint32_t>(index) >= vertexCount) {
        return ZoneMeshBadSection;
      }
    }
    triangles.push_back(triangle);
  }
  return ZoneMeshOk;
}

// Skips to the next multiple of 4 bytes counted from the payload's start.
void AlignAfterPayload(TZoneMeshCursor &cursor, std::uint32_t payloadStart) {
  const std::uint32_t used = cursor.GetPosition() - payloadStart;
  cursor.Skip((4 - used % 4) % 4);
}

} // namespace

EZoneMeshResult ReadZoneMesh(const void *data, std::uint32_t size,
                             evector<TZoneMeshTriangle> &triangles, evector<Vector2> &vertices,
                             evector<TQelString<char>> &texts, Box2 &bounds) {
  const auto *bytes = static_cast<const std::uint8_t *>(data);
  TZoneMeshCursor cursor(bytes, data == nullptr ? 0 : size);
  char magic[4];
  if (!cursor.Bytes(magic, 4)) {
    return ZoneMeshBadSize;
  }
  if (std::memcmp(magic, ZoneMeshFormat::kMagic, 4) != 0) {
    return ZoneMeshBadTag;
  }
  std::uint16_t version = 0;
  std::int32_t fileSize = 0;
  std::uint16_t headerChecksum = 0;
  std::uint32_t bodyChecksum = 0;
  if (!cursor.Value(version)) {
    return ZoneMeshBadSize;
  }
  if (version > ZoneMeshFormat::kHighestVersion) {
    return ZoneMeshBadVersion;
  }
  if (!cursor.Value(fileSize) || fileSize < 0 || static_cast<std::uint32_t>(fileSize) != size) {
    return ZoneMeshBadSize;
  }
  if (!cursor.Value(headerChecksum) || !cursor.Value(bodyChecksum)) {
    return ZoneMeshBadSize;
  }
  if (headerChecksum != ZoneMeshFormat::HeaderChecksum(bytes) ||
      bodyChecksum != Crc32(bytes + ZoneMeshFormat::kHeaderSize, size - ZoneMeshFormat::kHeaderSize)) {
    return ZoneMeshBadChecksum;
  }
  std::int32_t sectionCount = 0;
  if (!cursor.Value(sectionCount)) {
    return ZoneMeshBadSize;
  }
  if (sectionCount != ZoneMeshFormat::kSectionCount) {
    return ZoneMeshBadSectionCount;
  }
  std::int32_t offsets[ZoneMeshFormat::kSectionCount];
  if (!cursor.Value(offsets)) {
    return ZoneMeshBadSize;
  }
  static const char kTags[3][5] = {"SEC1", "SEC2", "SEC3"};
  for (int section = 0; section < ZoneMeshFormat::kSectionCount; ++section) {
    if (!cursor.Seek(offsets[section])) {
      return ZoneMeshBadSize;
    }
    std::uint32_t length = 0;
    if (const EZoneMeshResult result = ReadSectionHeader(cursor, kTags[section], length)) {
      return result;
    }
    const std::uint32_t payloadStart = cursor.GetPosition();
    EZoneMeshResult result = ZoneMeshOk;
    switch (section) {
    case 0:
      result = ReadTexts(cursor, length, texts);
      break;
    case 1:
      result = ReadVertices(cursor, length, vertices, bounds);
      break;
    default:
      result = ReadTriangles(cursor, length, vertices.size(), triangles);
      break;
    }
    if (result != ZoneMeshOk) {
      return result;
    }
    AlignAfterPayload(cursor, payloadStart);
  }
  return ZoneMeshOk;
}

EZoneMeshResult ReadZoneMesh(TAbstractMemoryStream &stream, evector<TZoneMeshTriangle> &triangles,
                             evector<Vector2> &vertices, evector<TQelString<char>> &texts,
                             Box2 &bounds) {
  return ReadZoneMesh(stream.GetData(), stream.GetSize(), triangles, vertices, texts, bounds);
}

} // namespace Qelvane::IA
