#include "ia/phases/ZoneMeshWriter.h"

#include "core/runtime/Crc.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace Qelvane::IA {

namespace {

template <class T> void Put(std::vector<std::uint8_t> &bytes, const T &value) {
  const auto *raw = reinterpret_cast<const std::uint8_t *>(&value);
  bytes.insert(bytes.end(), raw, raw + sizeof(T));
}

template <class T> void PutAt(std::vector<std::uint8_t> &bytes, std::size_t offset, const T &value) {
  std::memcpy(bytes.data() + offset, &value, sizeof(T));
}

void PutSectionHeader(std::vector<std::uint8_t> &bytes, const char *tag, std::uint32_t length) {
  bytes.insert(bytes.end(), tag, tag + 4);
  Put(bytes, std::int32_t{0});
  Put(bytes, static_cast<std::int32_t>(length));
}

} // namespace

void TZoneMeshWriter::AddText(const TQelString<char> &text) {
  if (text.length() > 0xFFFF) {
    throw std::length_error("zone mesh texts hold at most 65535 bytes");
  }
  Texts.push_back(text);
}

std::int32_t TZoneMeshWriter::AddVertex(const Vector2 &vertex) {
  Vertices.push_back(vertex);
  return static_cast<std::int32_t>(Vertices.size() - 1);
}

void TZoneMeshWriter::AddTriangle(std::int32_t a, std::int32_t b, std::int32_t c,
                                  std::int32_t code) {
  Triangles.push_back(TZoneMeshTriangle{{a, b, c}, code});
}

void TZoneMeshWriter::AddConvexPolygon(const std::vector<Vector2> &corners, std::int32_t code) {
  if (corners.size() < 3) {
    throw std::invalid_argument("a zone polygon has at least three corners");
  }
  double twiceArea = 0.0;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const Vector2 &p = corners[i];
    const Vector2 &q = corners[(i + 1) % corners.size()];
    twiceArea += double(p.x) * q.y - double(q.x) * p.y;
  }
  if (twiceArea == 0.0) {
    throw std::invalid_argument("a zone polygon has an area");
  }
  // The reader's inside is on the right of every edge: a clockwise polygon (negative area).
  std::vector<Vector2> ordered = corners;
  if (twiceArea > 0.0) {
    std::reverse(ordered.begin(), ordered.end());
  }
  const std::int32_t first = static_cast<std::int32_t>(Vertices.size());
  for (const Vector2 &corner : ordered) {
    AddVertex(corner);
  }
  for (std::int32_t i = 1; i + 1 < static_cast<std::int32_t>(ordered.size()); ++i) {
    AddTriangle(first, first + i, first + i + 1, code);
  }
}

std::vector<std::uint8_t> TZoneMeshWriter::Write() const {
  using namespace ZoneMeshFormat;
  std::vector<std::uint8_t> bytes(kHeaderSize, 0);
  std::memcpy(bytes.data(), kMagic, 4);
  PutAt(bytes, 4, Version);

  Put(bytes, kSectionCount);
  const std::size_t directory = bytes.size();
  bytes.resize(bytes.size() + 4 * kSectionCount, 0);

  PutAt(bytes, directory, static_cast<std::int32_t>(bytes.size()));
  std::uint32_t textBytes = 0;
  for (const TQelString<char> &text : Texts) {
    textBytes += TextEntrySize(text.length());
  }
  PutSectionHeader(bytes, "SEC1", textBytes);
  for (const TQelString<char> &text : Texts) {
    const auto count = static_cast<std::uint16_t>(text.length());
    Put(bytes, count);
    Put(bytes, Crc16(text.c_str(), count));
    bytes.insert(bytes.end(), text.c_str(), text.c_str() + count);
    bytes.resize(bytes.size() + (4 - count % 4), 0);
  }

  PutAt(bytes, directory + 4, static_cast<std::int32_t>(bytes.size()));
  PutSectionHeader(bytes, "SEC2",
                   kVertexSectionFixed + kBytesPerVertex * static_cast<std::uint32_t>(Vertices.size()));
  Vector2 min{0.0f, 0.0f};
  Vector2 max{0.0f, 0.0f};
  if (!Vertices.empty()) {
    min = max = Vertices.front();
    for (const Vector2 &vertex : Vertices) {
      min = Vector2{std::min(min.x, vertex.x), std::min(min.y, vertex.y)};
      max = Vector2{std::max(max.x, vertex.x), std::max(max.y, vertex.y)};
    }
  }
  Put(bytes, static_cast<std::int32_t>(Vertices.size()));
  for (float value : {min.x, min.y, max.x, max.y}) {
    Put(bytes, value);
  }
  for (const Vector2 &vertex : Vertices) {
    Put(bytes, vertex.x);
    Put(bytes, vertex.y);
  }

  PutAt(bytes, directory + 8, static_cast<std::int32_t>(bytes.size()));
  PutSectionHeader(bytes, "SEC3",
                   kTriangleSectionFixed +
                       kBytesPerTriangle * static_cast<std::uint32_t>(Triangles.size()));
  Put(bytes, static_cast<std::int32_t>(Triangles.size()));
  for (const TZoneMeshTriangle &triangle : Triangles) {
    Put(bytes, triangle.Vertex);
    Put(bytes, triangle.Code);
  }
  SealZoneMeshHeader(bytes);
  return bytes;
}

void SealZoneMeshHeader(std::vector<std::uint8_t> &bytes) {
  using namespace ZoneMeshFormat;
  if (bytes.size() < kHeaderSize) {
    throw std::invalid_argument("a zone mesh header has 16 bytes");
  }
  PutAt(bytes, 6, static_cast<std::int32_t>(bytes.size()));
  PutAt(bytes, 10, HeaderChecksum(bytes.data()));
  PutAt(bytes, 12, Crc32(bytes.data() + kHeaderSize, bytes.size() - kHeaderSize));
}

} // namespace Qelvane::IA
