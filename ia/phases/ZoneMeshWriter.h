// Writes terrain zone meshes (ZoneMeshFile.h) for the map tools and for tests: texts, vertices and
// triangles, or convex polygons that it fans into triangles wound the way the reader expects
// (every inside point on the right of each edge). The bytes are the reader's layout exactly.
#pragma once

#include "core/math/QelVector.h"
#include "core/runtime/QelString.h"
#include "ia/phases/ZoneMeshFile.h"

#include <cstdint>
#include <vector>

namespace Qelvane::IA {

class TZoneMeshWriter {
public:
  // Version written in the header (0 or 1 for the reader; tests may write others).
  void SetVersion(std::uint16_t version) { Version = version; }
  // Appends a text of section 1; longer than 65535 bytes raises std::length_error.
  void AddText(const TQelString<char> &text);
  // Appends a vertex and answers its index.
  std::int32_t AddVertex(const Vector2 &vertex);
  // Appends a triangle as given (indices are not checked: tests write broken files with it).
  void AddTriangle(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t code);
  // Appends a convex polygon of at least three corners, in either winding, as a fan of triangles
  // in the reader's winding. Raises std::invalid_argument for fewer corners or no area.
  void AddConvexPolygon(const std::vector<Vector2> &corners, std::int32_t code);

  // The file's bytes; the bounding box is that of the vertices ((0, 0) to (0, 0) without any).
  std::vector<std::uint8_t> Write() const;

private:
  std::uint16_t Version = ZoneMeshFormat::kHighestVersion;
  std::vector<TQelString<char>> Texts;
  std::vector<Vector2> Vertices;
  std::vector<TZoneMeshTriangle> Triangles;
};

// Rewrites the size field and both checksums of a zone mesh's header after its bytes were changed
// (at least the 16 header bytes must be there).
void SealZoneMeshHeader(std::vector<std::uint8_t> &bytes);

} // namespace Qelvane::IA
