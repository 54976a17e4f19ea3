// The map's terrain zone mesh, "DATASMAP:/Surfaces/Zones.mesh": a flat triangle mesh whose
// triangles carry the terrain codes of forests, towns and the other terrain kinds. The map tools
// write it (ZoneMeshWriter.h) and the terrain zone query engine reads it once per map. The file is
// little-endian: a 16-byte header "ZONE" with a CRC-16 header checksum and a CRC-32 body checksum,
// a directory of three section offsets, then "SEC1" texts, "SEC2" vertices and "SEC3" triangles.
#pragma once

#include "core/math/Box.h"
#include "core/math/QelVector.h"
#include "core/runtime/QelString.h"
#include "core/runtime/Vector.h"

#include <cstdint>

namespace Qelvane {

class TAbstractMemoryStream;

namespace IA {

// A triangle as stored: three vertex indices and the terrain code.
struct TZoneMeshTriangle {
  std::int32_t Vertex[3];
  std::int32_t Code;
};

// What reading a zone mesh answers.
enum EZoneMeshResult : int {
  ZoneMeshOk = 0,
  ZoneMeshBadTag = 1,         // wrong magic or section tag
  ZoneMeshBadVersion = 2,     // version above 1
  ZoneMeshBadSize = 3,        // size field, a section or a directory entry beyond the bytes
  ZoneMeshBadChecksum = 4,    // header, body or text checksum
  ZoneMeshBadSection = 5,     // a section length that does not match its contents, a bad index
  ZoneMeshBadSectionCount = 6 // a directory of other than three sections
};

// Layout constants shared by the reader and the writer.
namespace ZoneMeshFormat {
inline constexpr char kMagic[4] = {'Z', 'O', 'N', 'E'};
inline constexpr std::uint16_t kHighestVersion = 1;
inline constexpr std::uint32_t kHeaderSize = 16;
inline constexpr std::uint32_t kSectionHeaderSize = 12;
inline constexpr std::int32_t kSectionCount = 3;
// Fixed part of the vertex section: count, then the bounding box's minimum and maximum.
inline constexpr std::uint32_t kVertexSectionFixed = 20;
inline constexpr std::uint32_t kBytesPerVertex = 8;
inline constexpr std::uint32_t kTriangleSectionFixed = 4;
inline constexpr std::uint32_t kBytesPerTriangle = 16;
// Bytes a text takes in the text section: length, checksum, text, then 1 to 4 filler bytes.
constexpr std::uint32_t TextEntrySize(std::uint32_t length) { return 4 + length + (4 - length % 4); }
// The header checksum of a magic, version and file size as they are stored (chained CRC-16).
std::uint16_t HeaderChecksum(const std::uint8_t *headerBytes);
} // namespace ZoneMeshFormat

// Reads a whole zone mesh from its bytes. Stops at the first failed check and answers its code;
// what was read before stays in the containers, which are appended to. A triangle whose vertex
// index lies outside the vertex list ends the read with ZoneMeshBadSection before it is kept.
EZoneMeshResult ReadZoneMesh(const void *data, std::uint32_t size,
                             evector<TZoneMeshTriangle> &triangles, evector<Vector2> &vertices,
                             evector<TQelString<char>> &texts, Box2 &bounds);
// The same over the bytes of a memory stream (the whole stream, whatever its position).
EZoneMeshResult ReadZoneMesh(TAbstractMemoryStream &stream, evector<TZoneMeshTriangle> &triangles,
                             evector<Vector2> &vertices, evector<TQelString<char>> &texts,
                             Box2 &bounds);

} // namespace IA
} // namespace Qelvane
