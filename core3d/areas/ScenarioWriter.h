// Writes a map's ".scenario" file in the layout TScenarioLoader reads (ScenarioFormat.h): the map
// generator and the tests describe each area as a convex polygon, the writer builds its ground
// mesh (two fill halves, a border band, the outline), lays out the area section per manager and
// appends the game-design item list through the NDF binary writer, then seals the digest.
#pragma once

#include "core/math/QelVector.h"
#include "core/memory/RefPtr.h"
#include "core/runtime/QelString.h"
#include "core/runtime/Vector.h"
#include "core3d/areas/Area.h"
#include "reflection/rtti/BaseClass.h"

#include <cstdint>
#include <vector>

namespace Qelvane {

class TFileName;
class TMemoryStream;

// The ground mesh of a convex polygon (at least three corners, in drawing order) at one height:
// fill vertices at t = 0 as two fans around the polygon's centroid, one per half (each half its
// own vertex run); a border band of width borderWidth from an inner ring (t = 0, the corners
// moved towards the centroid, by at most half the way) to the polygon (t = 1); the outline is the
// polygon's run of the band. w equals the height. The position is the area's anchor. Fewer than
// three corners give an empty mesh with that position.
TAreaGeometry BuildConvexAreaGeometry(const Vector3 &position, const evector<Vector2> &polygon,
                                      float height, float borderWidth);

// One area as written: its chunk version (1 drops w, any other writes the version-2 layout under
// that version number), id, name, mesh and neighbours.
struct TScenarioAreaRecord {
  std::uint32_t ChunkVersion = 2;
  std::int32_t Id = -1;
  TQelString<char> Name;
  TAreaGeometry Geometry;
  evector<std::int32_t> Neighbours;
};

class TScenarioWriter {
public:
  // A writer of that scenario version (1 or 2).
  explicit TScenarioWriter(std::uint32_t scenarioVersion = 2);

  // Starts the block of the next area manager (version 2); a version-1 file has one block.
  void AddManager();
  // Appends the area to the last block (the first one is made when there is none).
  void AddArea(const TScenarioAreaRecord &area);
  // The object that becomes object 0 of the game-design NDF binary (a TGameDesignItemList for
  // the game; tests give others). Without one the NDF binary holds no object.
  void SetGameDesignObject(RTTI::TBaseClass *object);

  // The whole file's bytes, digest sealed.
  std::vector<unsigned char> WriteBytes() const;
  // Writes the file's bytes into the stream from its start.
  void Write(TMemoryStream &stream) const;
  // Saves the file through the virtual file system; EFileException when it cannot be saved.
  void WriteToFile(const TFileName &name) const;

  // The bytes of one area chunk.
  static std::vector<unsigned char> WriteAreaChunk(const TScenarioAreaRecord &area);
  // Recomputes and stores the digest of a file's bytes (after the caller changed some); files
  // shorter than the header offset are left alone.
  static void RefreshDigest(std::vector<unsigned char> &bytes);

private:
  std::uint32_t ScenarioVersion;
  std::vector<std::vector<TScenarioAreaRecord>> Managers;
  refptr<RTTI::TBaseClass> GameDesignObject;
};

} // namespace Qelvane
