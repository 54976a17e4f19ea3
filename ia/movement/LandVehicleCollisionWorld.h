// What ground units may not drive into, in one place: blocking terrain zones (asked of the terrain
// zone engine with each unit's mask), static convex polygons registered by buildings, and one
// mobile capsule per moving unit, kept in a sparse grid of square cells. Each tick the units stage
// their wanted moves, the world pushes the staged capsules apart and off walls and commits the
// result, then the units read it back. The world is a data object and the one instance of the
// simulation thread; it also owns the local hexagonal detour search. Everything runs in a fixed
// order (cells sorted, obstacles ordered by agent word), never by address, so every machine of a
// lockstep match gets the same moves.
#pragma once

#include "core/math/QelVector.h"
#include "core/memory/BlockPool.h"
#include "core/memory/Singleton.h"
#include "core/runtime/FastHashMap.h"
#include "core/runtime/Vector.h"
#include "ia/movement/LandCollisionAgent.h"
#include "ia/movement/ObstacleMobileInternal.h"
#include "ia/movement/ObstacleStaticPolygonal.h"
#include "reflection/rtti/BaseClass.h"

#include <cstdint>
#include <memory>

namespace Qelvane::IA {

class TLocalHexPathSearch;

// Hash of a cell-coordinate key: djb2 over its eight bytes.
struct TCollisionCellKeyHash {
  std::uint32_t operator()(const Int2 &key) const;
};
struct TCollisionCellKeyEqual {
  bool operator()(const Int2 &a, const Int2 &b) const { return a == b; }
};

class TLandVehicleCollisionWorld : public RTTI::TBaseClass,
                                   public Meta::TSingleton<TLandVehicleCollisionWorld, 0> {
  QEL_DECLARE_CLASS(TLandVehicleCollisionWorld, RTTI::TBaseClass)
  // "MaxCase", "ObstacleMobileCellSize", "MaxSpeedToBeLowSpeed" and three accepted references.
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

public:
  // Simulation tick length in seconds, the time step of contact velocities.
  static constexpr float kTickSeconds = 0.2f;
  // Share of a cell an obstacle may cross in one tick, so that contacts stay in adjacent cells.
  static constexpr float kMoveCellShare = 0.45f;
  // Margin kept between a free box and the blocking zones.
  static constexpr float kFreeBoxTerrainMargin = 100.0f;
  // Pair solver passes per tick; pairs still touching are committed as they are.
  static constexpr std::int32_t kContactPasses = 10;

  // A grid cell: its first obstacle, coordinates (a free cell keeps the next free index in X and
  // −1 in Y) and the tick it was last marked dirty.
  struct TCell {
    TObstacleMobileInternal *First;
    std::int32_t X;
    std::int32_t Y;
    std::int32_t Stamp;
  };

  TLandVehicleCollisionWorld();
  // Frees every obstacle and polygon record and the search.
  ~TLandVehicleCollisionWorld() override;

  // Creates the search, derives the inverse cell size and squared low speed, reserves the cells.
  void QelLoaded(RTTI::TQelLoadedContext *context) override;
  // Inserts the pending polygons that now fit, resolves this tick's contacts, counts the tick.
  void Tick();

  // Static polygons.
  // A new polygon from the points: inserted at once unless a mobile obstacle centre lies inside,
  // then pending until one of the next ticks.
  TObstacleStaticPolygonal *AddStaticPolygon(const Vector2 *points, std::uint32_t count);
  // Removes the polygon (inserted or pending) and frees it; free boxes do not grow back.
  void RemoveStaticPolygon(TObstacleStaticPolygonal *polygon);
  // Outside every inserted polygon.
  bool IsOutsideStaticPolygons(const Vector2 &point) const;
  bool IsSegmentClearOfStaticPolygons(const Vector2 &from, const Vector2 &to) const;
  // The hit nearest to from over every inserted polygon.
  bool FindStaticPolygonHit(const Vector2 &from, const Vector2 &to, Vector2 &point,
                            Vector2 &normal) const;

  // Terrain zones.
  bool IsSegmentClearOfTerrain(const Vector2 &from, const Vector2 &to,
                               std::uint32_t terrainMask) const;
  // The farthest reachable point before the first blocking run and the wall normal.
  bool FindTerrainHit(const Vector2 &from, const Vector2 &to, std::uint32_t terrainMask,
                      Vector2 &point, Vector2 &normal) const;
  // The nearer of the terrain and polygon hits.
  bool FindSegmentHit(const Vector2 &from, const Vector2 &to, std::uint32_t terrainMask,
                      Vector2 &point, Vector2 &normal) const;
  // A box around the point free of blocking zones (100 units in) and of inserted polygons.
  TCollisionBox ComputeFreeBox(const Vector2 &point, std::uint32_t terrainMask) const;
  // The box cut so that it leaves the obstacle box out and keeps the point; empty when it cannot.
  static TCollisionBox ShrinkFreeBox(const TCollisionBox &box, const TCollisionBox &obstacle,
                                     const Vector2 &point);

  // Flag-driven tests (bits of ECollisionTestFlags; mobile bits act only with a non-zero mask).
  bool TestPosition(const Vector2 &point, float radius, std::uint32_t flags,
                    std::uint32_t terrainMask, std::uint32_t obstacleMask,
                    const TLandCollisionAgent *ignore) const;
  bool TestSegment(const Vector2 &from, const Vector2 &to, float radius, std::uint32_t flags,
                   std::uint32_t terrainMask, std::uint32_t obstacleMask,
                   const TLandCollisionAgent *ignore) const;
  // Changes the obstacle's mask when its position and capsule are clear under the new one.
  bool TrySetObstacleMask(const TLandCollisionAgent &agent, TObstacleMobileInternal &obstacle,
                          std::uint32_t mask);

  // Mobile obstacles.
  TObstacleMobileInternal *CreateMobileObstacle(TLandCollisionAgent *agent, const Vector2 &position,
                                                const Vector2 &velocity, float halfLength,
                                                float radius, const Vector2 &heading,
                                                std::uint32_t mask);
  // Unlinks the obstacle from the cell of its committed position and frees it.
  void DestroyMobileObstacle(TObstacleMobileInternal *obstacle);
  void LinkIntoCell(TObstacleMobileInternal *obstacle, const Int2 &key);
  void UnlinkFromCell(TObstacleMobileInternal *obstacle, const Int2 &key);
  // Records the wanted state for this tick, the move cut to the per-tick limit.
  void StageMove(TObstacleMobileInternal &obstacle, const Vector2 &position,
                 const Vector2 &velocity, const Vector2 &heading);
  // Makes a state current, re-deriving the kind and moving the obstacle between cells.
  void CommitMove(TObstacleMobileInternal &obstacle, const Vector2 &position,
                  const Vector2 &velocity, const Vector2 &heading);
  // Clear of every considered obstacle: a disc, a capsule, a disc swept along a segment. kinds
  // holds the test flags 4, 8, 16.
  bool TestDisc(const Vector2 &point, float radius, std::uint32_t kinds, std::uint32_t mask,
                const TLandCollisionAgent *ignore) const;
  bool TestCapsule(const Vector2 &centre, const Vector2 &heading, float halfLength, float radius,
                   std::uint32_t kinds, std::uint32_t mask, const TLandCollisionAgent *ignore) const;
  bool TestSweptDisc(const Vector2 &from, const Vector2 &to, float radius, std::uint32_t kinds,
                     std::uint32_t mask, const TLandCollisionAgent *ignore) const;
  // Separates and commits this tick's staged moves.
  void ResolveContacts();

  // The cell of a point.
  Int2 CellOf(const Vector2 &point) const;

  // Properties.
  std::uint32_t MaxCase = 0;
  float ObstacleMobileCellSize = 0.0f;
  float MaxSpeedToBeLowSpeed = 0.0f;

  // State, readable for the handlers and tests.
  TLocalHexPathSearch *GetHexSearch() const { return HexSearch.get(); }
  std::int32_t GetTickCounter() const { return TickCounter; }
  float GetMaxReach() const { return MaxReach; }
  const evector<TObstacleStaticPolygonal *> &GetInsertedPolygons() const { return Inserted; }
  const evector<TObstacleStaticPolygonal *> &GetPendingPolygons() const { return Pending; }
  // The obstacles of the cell holding the point, in list order (tests, tools).
  evector<const TObstacleMobileInternal *> ObstaclesInCellOf(const Vector2 &point) const;
  // Whether the cell-size invariant was found broken (a move limit clamped at 0).
  bool HasReportedSmallCells() const { return ReportedSmallCells; }

private:
  struct TPair {
    TObstacleMobileInternal *A;
    TObstacleMobileInternal *B;
  };
  std::int32_t KindOf(const Vector2 &velocity) const;
  bool TryInsertStaticPolygon(TObstacleStaticPolygonal *polygon);
  // Calls visit(obstacle) for every considered obstacle of the cell range around the box widened
  // by max reach + r; stops and answers false at the first that visit refuses.
  template <class Visit>
  bool ForEachConsidered(const Vector2 &low, const Vector2 &high, float r, std::uint32_t kinds,
                         std::uint32_t mask, const TLandCollisionAgent *ignore,
                         Visit &&visit) const;
  void CollectContactPairs(const std::int32_t *cells, std::uint32_t count, evector<TPair> &pairs);
  void SolveContactPairs(const evector<TPair> &pairs);
  bool SolvePair(TObstacleMobileInternal &a, TObstacleMobileInternal &b);
  bool SolveAgainstStaticWorld(TObstacleMobileInternal &q);
  bool HasMoved(const TObstacleMobileInternal &obstacle) const {
    return obstacle.Stamp == TickCounter;
  }

  std::unique_ptr<TLocalHexPathSearch> HexSearch;
  float MaxReach = 0.0f;
  float InverseCellSize = 0.0f;
  float LowSpeedSquared = 0.0f;
  std::int32_t TickCounter = 0;
  TBlockPool MobilePool;
  TBlockPool PolygonPool;
  evector<TCell> Cells;
  TFastHashMap<Int2, std::int32_t, TCollisionCellKeyHash, TCollisionCellKeyEqual> CellMap;
  std::int32_t FreeCellHead = -1;
  evector<std::int32_t> DirtyCells;
  evector<TObstacleMobileInternal *> Moved;
  evector<TObstacleStaticPolygonal *> Inserted;
  evector<TObstacleStaticPolygonal *> Pending;
  bool ReportedSmallCells = false;
};

} // namespace Qelvane::IA
