#include "core3d/areas/ScenarioWriter.h"

#include "core/files/MemoryStream.h"
#include "core/files/VirtualFileSystem.h"
#include "core/runtime/MD5Digest.h"
#include "core3d/areas/ScenarioFormat.h"
#include "reflection/ndf/NdfBinByteSink.h"
#include "reflection/ndf/NdfBinWriter.h"
#include "reflection/ndf/NdfName.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Qelvane {

namespace ScenarioWriterDetail {

// The words the reader skips are written as zero.
constexpr std::uint32_t SkippedWord = 0;
// The inner ring moves each corner at most this share of its way to the centroid, so the band
// never folds over on narrow polygons.
constexpr float MaxInsetShare = 0.5f;

void AppendFloat(NdfBin::TByteSink &sink, float value) {
  sink.AppendValue(value);
}

void AppendInt(NdfBin::TByteSink &sink, std::int32_t value) {
  sink.AppendValue(value);
}

void AppendString(NdfBin::TByteSink &sink, const TQelString<char> &text) {
  sink.AppendU32(static_cast<std::uint32_t>(text.length()));
  sink.Append(text.c_str(), text.length());
  const std::size_t padding = (4 - text.length() % 4) % 4;
  sink.Reserve(padding);
}

void AppendPart(NdfBin::TByteSink &sink, const TAreaMeshPart &part) {
  AppendInt(sink, part.FirstTriangle);
  AppendInt(sink, part.TriangleCount);
  AppendInt(sink, part.FirstVertex);
  AppendInt(sink, part.VertexCount);
}

void AppendBytes(NdfBin::TByteSink &sink, const std::vector<unsigned char> &bytes) {
  sink.Append(bytes.data(), bytes.size());
}

TAreaVertex MakeVertex(const Vector2 &point, float height, float t) {
  return TAreaVertex{point.x, point.y, height, height, t};
}

std::int32_t ToInt(std::uint32_t value) {
  return static_cast<std::int32_t>(value);
}

// One fill half: the centroid and the corners first .. last (wrapping), fanned around it.
TAreaMeshPart AppendFillHalf(TAreaGeometry &geometry, const evector<Vector2> &polygon,
                             const Vector2 &centroid, float height, std::uint32_t first,
                             std::uint32_t triangleCount) {
  TAreaMeshPart part;
  part.FirstTriangle = ToInt(geometry.Triangles.size());
  part.TriangleCount = ToInt(triangleCount);
  part.FirstVertex = ToInt(geometry.Vertices.size());
  part.VertexCount = ToInt(triangleCount + 2);
  const std::uint32_t centre = geometry.Vertices.size();
  geometry.Vertices.push_back(MakeVertex(centroid, height, 0.0f));
  for (std::uint32_t i = 0; i <= triangleCount; ++i) {
    geometry.Vertices.push_back(MakeVertex(polygon[(first + i) % polygon.size()], height, 0.0f));
  }
  for (std::uint32_t i = 0; i < triangleCount; ++i) {
    geometry.Triangles.push_back(TAreaTriangle{{centre, centre + 1 + i, centre + 2 + i}});
  }
  return part;
}

} // namespace ScenarioWriterDetail

TAreaGeometry BuildConvexAreaGeometry(const Vector3 &position, const evector<Vector2> &polygon,
                                      float height, float borderWidth) {
  using namespace ScenarioWriterDetail;
  TAreaGeometry geometry;
  geometry.Position = position;
  const std::uint32_t n = polygon.size();
  if (n < 3) {
    return geometry;
  }
  Vector2 centroid{0.0f, 0.0f};
  for (const Vector2 &corner : polygon) {
    centroid.x += corner.x / static_cast<float>(n);
    centroid.y += corner.y / static_cast<float>(n);
  }
  const std::uint32_t firstHalf = n / 2;
  geometry.FillParts.push_back(AppendFillHalf(geometry, polygon, centroid, height, 0, firstHalf));
  geometry.FillParts.push_back(
      AppendFillHalf(geometry, polygon, centroid, height, firstHalf, n - firstHalf));

  const std::uint32_t outer = geometry.Vertices.size();
  const std::uint32_t inner = outer + n;
  geometry.BorderPart.FirstTriangle = ToInt(geometry.Triangles.size());
  geometry.BorderPart.TriangleCount = ToInt(2 * n);
  geometry.BorderPart.FirstVertex = ToInt(outer);
  geometry.BorderPart.VertexCount = ToInt(2 * n);
  for (const Vector2 &corner : polygon) {
    geometry.Vertices.push_back(MakeVertex(corner, height, 1.0f));
  }
  for (const Vector2 &corner : polygon) {
    const float dx = centroid.x - corner.x;
    const float dy = centroid.y - corner.y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    const float share = distance > 0.0f ? std::min(borderWidth / distance, MaxInsetShare) : 0.0f;
    geometry.Vertices.push_back(
        MakeVertex(Vector2{corner.x + dx * share, corner.y + dy * share}, height, 0.0f));
  }
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint32_t next = (i + 1) % n;
    geometry.Triangles.push_back(TAreaTriangle{{outer + i, outer + next, inner + next}});
    geometry.Triangles.push_back(TAreaTriangle{{outer + i, inner + next, inner + i}});
  }
  geometry.Outline.FirstVertex = ToInt(outer);
  geometry.Outline.VertexCount = ToInt(n);
  return geometry;
}

TScenarioWriter::TScenarioWriter(std::uint32_t scenarioVersion)
    : ScenarioVersion(scenarioVersion) {}

void TScenarioWriter::AddManager() {
  Managers.emplace_back();
}

void TScenarioWriter::AddArea(const TScenarioAreaRecord &area) {
  if (Managers.empty()) {
    AddManager();
  }
  Managers.back().push_back(area);
}

void TScenarioWriter::SetGameDesignObject(RTTI::TBaseClass *object) {
  GameDesignObject = object;
}

std::vector<unsigned char> TScenarioWriter::WriteAreaChunk(const TScenarioAreaRecord &area) {
  using namespace ScenarioWriterDetail;
  NdfBin::TByteSink sink;
  const TAreaGeometry &geometry = area.Geometry;
  sink.AppendU32(ScenarioFormat::AreaTag);
  sink.AppendU32(area.ChunkVersion);
  AppendInt(sink, area.Id);
  AppendString(sink, area.Name);
  sink.AppendU32(SkippedWord);
  AppendFloat(sink, geometry.Position.x);
  AppendFloat(sink, geometry.Position.y);
  AppendFloat(sink, geometry.Position.z);
  sink.AppendU32(SkippedWord);
  sink.AppendU32(geometry.FillParts.size());
  for (const TAreaMeshPart &part : geometry.FillParts) {
    AppendPart(sink, part);
  }
  sink.AppendU32(SkippedWord);
  AppendPart(sink, geometry.BorderPart);
  sink.AppendU32(SkippedWord);
  AppendInt(sink, geometry.Outline.FirstVertex);
  AppendInt(sink, geometry.Outline.VertexCount);
  sink.AppendU32(SkippedWord);
  sink.AppendU32(geometry.Vertices.size());
  sink.AppendU32(geometry.Triangles.size());
  for (const TAreaVertex &vertex : geometry.Vertices) {
    AppendFloat(sink, vertex.x);
    AppendFloat(sink, vertex.y);
    AppendFloat(sink, vertex.z);
    if (area.ChunkVersion != ScenarioFormat::ChunkVersion1) {
      AppendFloat(sink, vertex.w);
    }
    AppendFloat(sink, vertex.t);
  }
  sink.AppendU32(SkippedWord);
  for (const TAreaTriangle &triangle : geometry.Triangles) {
    for (const std::uint32_t index : triangle.Index) {
      sink.AppendU32(index);
    }
  }
  sink.AppendU32(SkippedWord);
  sink.AppendU32(area.Neighbours.size());
  for (const std::int32_t neighbour : area.Neighbours) {
    AppendInt(sink, neighbour);
  }
  sink.AppendU32(SkippedWord);
  sink.AppendU32(ScenarioFormat::EndTag);
  return std::vector<unsigned char>(sink.data(), sink.data() + sink.size());
}

std::vector<unsigned char> TScenarioWriter::WriteBytes() const {
  using namespace ScenarioWriterDetail;
  // The area section, so that its byte count is known before it is placed.
  NdfBin::TByteSink areas;
  if (ScenarioVersion == ScenarioFormat::ScenarioVersion1) {
    std::uint32_t count = 0;
    for (const std::vector<TScenarioAreaRecord> &block : Managers) {
      count += static_cast<std::uint32_t>(block.size());
    }
    areas.AppendU32(count);
    for (const std::vector<TScenarioAreaRecord> &block : Managers) {
      for (const TScenarioAreaRecord &area : block) {
        AppendBytes(areas, WriteAreaChunk(area));
      }
    }
  } else {
    NdfBin::TByteSink blocks;
    blocks.AppendU32(static_cast<std::uint32_t>(Managers.size()));
    for (const std::vector<TScenarioAreaRecord> &block : Managers) {
      blocks.AppendU32(static_cast<std::uint32_t>(block.size()));
      for (const TScenarioAreaRecord &area : block) {
        AppendBytes(blocks, WriteAreaChunk(area));
      }
    }
    areas.AppendU32(ScenarioFormat::AreaTag);
    areas.AppendU32(ScenarioFormat::AreaSectionVersion);
    areas.AppendU32(static_cast<std::uint32_t>(blocks.size()));
    areas.Append(blocks.data(), blocks.size());
  }

  TMemoryStream gameDesign;
  TNdfBinWriter ndf;
  if (GameDesignObject != nullptr) {
    ndf.AddObject(GameDesignObject.Get(), TNdfName());
  }
  ndf.Write(gameDesign, false);

  NdfBin::TByteSink file;
  file.Append(ScenarioFormat::Magic, ScenarioFormat::MagicSize);
  file.Reserve(ScenarioFormat::HeaderOffset - ScenarioFormat::MagicSize);
  // The header's byte count covers the version word that follows it.
  file.AppendU32(4);
  file.AppendU32(ScenarioVersion);
  file.AppendU32(static_cast<std::uint32_t>(areas.size()));
  file.Append(areas.data(), areas.size());
  file.AppendU32(gameDesign.GetSize());
  file.Append(gameDesign.GetData(), gameDesign.GetSize());
  file.Reserve((4 - file.size() % 4) % 4);

  std::vector<unsigned char> bytes(file.data(), file.data() + file.size());
  RefreshDigest(bytes);
  return bytes;
}

void TScenarioWriter::RefreshDigest(std::vector<unsigned char> &bytes) {
  if (bytes.size() < ScenarioFormat::HeaderOffset) {
    return;
  }
  MD5Context context;
  MD5Init(context);
  MD5Update(context, ScenarioFormat::Magic, ScenarioFormat::MagicSize);
  MD5Update(context, bytes.data() + ScenarioFormat::HeaderOffset,
            static_cast<std::ptrdiff_t>(bytes.size() - ScenarioFormat::HeaderOffset));
  MD5Digest digest;
  MD5Final(context, digest);
  std::memcpy(bytes.data() + ScenarioFormat::DigestOffset, digest.Bytes,
              ScenarioFormat::DigestSize);
}

void TScenarioWriter::Write(TMemoryStream &stream) const {
  const std::vector<unsigned char> bytes = WriteBytes();
  stream.SetPosition(0);
  stream.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

void TScenarioWriter::WriteToFile(const TFileName &name) const {
  refptr<TMemoryStream> stream(new TMemoryStream());
  Write(*stream);
  stream->SetPosition(0);
  VFS::SaveStreamToFileOrThrow(*stream, name);
}

} // namespace Qelvane
