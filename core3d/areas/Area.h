// One area of a map as the area manager keeps it: an id (its slot in the manager's table), a
// name, an anchor position and a small triangle mesh laid on the ground (two fill halves, a
// border band and an outline), with the ids of the areas next to it. The scenario loader builds
// areas from the scenario file and hands them to a manager, which owns them from then on.
#pragma once

#include "core/math/QelVector.h"
#include "core/runtime/QelString.h"
#include "core/runtime/Vector.h"

#include <cstdint>

namespace Qelvane {

// The largest area id: ids index a table of the manager, and the area mesh carries them as
// heights of id x 10000, which a float keeps exact up to this range; larger ids are refused.
inline constexpr std::int32_t MaxAreaId = 65535;

// A mesh vertex: position (z a height), w the fourth component handed to the shaders, t the band
// parameter across the border (0 inside, 1 outside).
struct TAreaVertex {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;
  float t = 0.0f;
};

// A part of the mesh: a run of triangles and the run of vertices they use. A part's triangles
// index the whole vertex list, inside its own vertex run.
struct TAreaMeshPart {
  std::int32_t FirstTriangle = 0;
  std::int32_t TriangleCount = 0;
  std::int32_t FirstVertex = -1;
  std::int32_t VertexCount = -1;

  friend bool operator==(const TAreaMeshPart &, const TAreaMeshPart &) = default;
};

// The area's contour: a run of consecutive vertices.
struct TAreaOutline {
  std::int32_t FirstVertex = -1;
  std::int32_t VertexCount = -1;

  friend bool operator==(const TAreaOutline &, const TAreaOutline &) = default;
};

// Three vertex indices.
struct TAreaTriangle {
  std::uint32_t Index[3] = {0, 0, 0};

  friend bool operator==(const TAreaTriangle &, const TAreaTriangle &) = default;
};

struct TAreaGeometry {
  evector<TAreaVertex> Vertices;
  evector<TAreaTriangle> Triangles;
  // The anchor: x and y go into every fill vertex, z lifts labels.
  Vector3 Position{};
  // The drawing uses parts 0 and 1, the two halves of the fill.
  evector<TAreaMeshPart> FillParts;
  TAreaMeshPart BorderPart;
  TAreaOutline Outline;
};

class TArea {
public:
  // Colours start as the file gives no colour: fill target opaque white, the rest transparent
  // black; the game sets border colours before borders show.
  static constexpr std::uint32_t InitialFillTargetColor = 0xFFFFFFFFu;

  TArea(std::int32_t id, TQelString<char> name, TAreaGeometry geometry,
        evector<std::int32_t> neighbours);

  std::int32_t GetId() const { return Id; }
  const TQelString<char> &GetName() const { return Name; }
  const TAreaGeometry &GetGeometry() const { return Geometry; }
  TAreaGeometry &GetGeometry() { return Geometry; }
  // Ids of the adjacent areas.
  const evector<std::int32_t> &GetNeighbours() const { return Neighbours; }
  std::int32_t GetOwnerCount() const { return OwnerCount; }

  std::uint32_t BorderTargetColor = 0;
  std::uint32_t BorderStartColor = 0;
  std::uint32_t FillTargetColor = InitialFillTargetColor;
  std::uint32_t FillStartColor = 0;

private:
  std::int32_t Id;
  TQelString<char> Name;
  std::int32_t OwnerCount = 1;
  TAreaGeometry Geometry;
  evector<std::int32_t> Neighbours;
};

} // namespace Qelvane
