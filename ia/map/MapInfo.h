// What the simulation knows of the battle map, loaded from the map's ".win" file: the playable
// bounds, one circle graph per movement layer (which ground a unit kind may stand on and move
// straight across), the road network, the typed map points and a secondary cell grid, plus the
// shared cache of terrain sight answers. The world owns one at a time; until a map is loaded it
// holds a default one covering the test terrain's square with no layers. Written only while
// loading, read-only afterwards except the sight cache and the layers' point caches.
#pragma once

#include "core/math/QelVector.h"
#include "core/memory/RefPtr.h"
#include "core/runtime/FileName.h"
#include "core/runtime/MD5Digest.h"
#include "core/runtime/Vector.h"
#include "ia/map/LayerGraph.h"
#include "ia/map/NavGraph.h"
#include "ia/map/VisibilityResultCache.h"
#include "ia/phases/LineOfSight.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Qelvane {
class TAbstractMemoryStream;
}

namespace Qelvane::IA {

class ITerrainGround;

// A typed point of the map, kept in file order for its consumers.
struct TMapPoint {
  std::uint32_t Kind = 0;
  Vector3 First;
  Vector3 Second;
};

// What a sight query needs beyond its points: the terrain test's scratch runs and ground.
struct TSightContext {
  TZoneRunList *Scratch = nullptr;
  // Null: the world's floor.
  const ITerrainGround *Ground = nullptr;
};

class TMapInfo {
public:
  // Side of the square map the world assumes until a map is loaded (the test terrain's size).
  static constexpr float kDefaultSide = 51200.0f;
  static constexpr std::uint32_t kLayerCount = 4;

  // The terrain test behind CanSee: (context, observer, target, first and second argument,
  // parameters) gives true when the target is seen.
  using TSightTest = std::function<bool(const TSightContext &, const Vector3 &, const Vector3 &,
                                        std::int32_t, std::int32_t, const TVisionParameters &)>;

  TMapInfo();
  virtual ~TMapInfo();
  TMapInfo(const TMapInfo &) = delete;
  TMapInfo &operator=(const TMapInfo &) = delete;

  // The ".win" file beside the map file (extension replaced); null when it is missing (after the
  // "Quit game ?" box) or does not read.
  static std::unique_ptr<TMapInfo> LoadFile(const TFileName &mapFile);
  // Reads a whole ".win" image; true when every section read and checked. The layers used by the
  // current game type: 0 and 2, 3 for the tactical type, 0 and 1 otherwise.
  bool ReadFromStream(TAbstractMemoryStream &stream);
  bool ReadFromBytes(const std::uint8_t *bytes, std::size_t size);

  // --- Bounds ---
  Vector2 GetBoundsMin() const { return BoundsMin; }
  Vector2 GetBoundsMax() const { return BoundsMax; }
  float GetWidth() const { return BoundsMax.x - BoundsMin.x; }
  float GetHeight() const { return BoundsMax.y - BoundsMin.y; }
  // x and y clamped into the box (the minimum wins on a degenerate box).
  Vector3 ClampToBounds(const Vector3 &point) const;
  // The same with the box shrunk by the margin on every side.
  Vector3 ClampToBoundsWithMargin(const Vector3 &point, float margin) const;
  bool IsInsideBounds(const Vector3 &point) const;

  // --- Owned structures ---
  // The road network; null before a load.
  const TNavGraph *GetNavGraph() const { return NavGraph.get(); }
  // The layer's graph (empty when the game type does not use it); null for an index beyond 3.
  const TLayerGraph *GetMovementLayer(std::uint32_t index) const;
  // The secondary cell grid's bytes as read (int32 width, height, then uint16 cells).
  const std::vector<std::uint8_t> &GetSecondaryLayer() const { return SecondaryLayer; }
  const evector<TMapPoint> &GetMapPoints() const { return MapPoints; }
  const MD5Digest &GetDigest() const { return Digest; }

  // --- Movement-layer queries (layer 0..3) ---
  // A circle of the layer holds the point.
  bool IsValidPosition(std::uint32_t layer, const Vector3 &point) const;
  // The point clamped into the bounds, then moved onto the layer; z kept.
  Vector3 GetNearestValidPosition(std::uint32_t layer, const Vector3 &point) const;
  // The same with z 0.
  Vector3 GetNearestValidPositionZ0(std::uint32_t layer, const Vector3 &point) const;
  // The point when valid; else whichever of the two moved points lies closer to it (the first on
  // a tie), z 0.
  Vector3 GetNearestOfTwo(std::uint32_t layer, const Vector3 &point, const Vector3 &other) const;
  // The straight move stays on the layer's covered ground.
  bool TestSegment(std::uint32_t layer, const Vector3 &from, const Vector3 &to) const;
  // The same walked from `to` when swap is set.
  bool TestSegment(std::uint32_t layer, const Vector3 &from, const Vector3 &to, bool swap) const;
  // Ten diameters of the circle of that radius around the point are clear.
  bool TestRadius(std::uint32_t layer, const Vector3 &point, float radius) const;
  // False when a corner lies outside the bounds, else the layer's test of the quadrilateral.
  bool TestQuad(std::uint32_t layer, const Vector3 &p0, const Vector3 &p1, const Vector3 &p2,
                const Vector3 &p3) const;
  // The point of the nearest road, z 0 (the point itself without roads).
  Vector3 GetNearestNavGraphPoint(const Vector3 &point) const;

  // --- Sight ---
  // The cached terrain sight test between the points snapped to the 10-unit grid.
  bool CanSee(const TSightContext &context, const Vector3 &observer, const Vector3 &target,
              std::int32_t firstArgument, std::int32_t secondArgument,
              const TVisionParameters &parameters);
  // Replaces the terrain test (the default runs LineOfSight).
  void SetSightTest(TSightTest test) { SightTest = std::move(test); }

private:
  bool ReadSections(const std::uint8_t *bytes, std::size_t size);
  const TLayerGraph &Layer(std::uint32_t index) const;

  Vector2 BoundsMin{0.0f, 0.0f};
  Vector2 BoundsMax{kDefaultSide, kDefaultSide};
  std::unique_ptr<TNavGraph> NavGraph;
  std::vector<std::uint8_t> MovementLayers[kLayerCount];
  TLayerGraph LayerGraphs[kLayerCount];
  std::vector<std::uint8_t> SecondaryLayer;
  evector<TMapPoint> MapPoints;
  MD5Digest Digest;
  std::unique_ptr<TVisibilityResultCache> SightCache;
  TSightTest SightTest;
};

} // namespace Qelvane::IA
