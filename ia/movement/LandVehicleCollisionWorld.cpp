#include "ia/movement/LandVehicleCollisionWorld.h"

#include "core/memory/MemoryDomain.h"
#include "core/runtime/StringHash.h"
#include "ia/data/FieldRegistration.h"
#include "ia/movement/CollisionGeometry.h"
#include "ia/movement/LocalHexPathSearch.h"
#include "ia/phases/TerrainZoneQueryEngine.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/DroppedProperty.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace Qelvane::IA {

using namespace CollisionGeometry;

namespace {
constexpr float kCollisionWorldLargestFloat = 3.402823466e+38f;
// A reachable point is first tried this share of the way to the first blocking run.
constexpr float kTerrainApproachShare = 0.95f;
// Halvings of the interval before the first blocking run when the first try is blocked.
constexpr int kTerrainBisections = 5;

bool TerrainBlocks(const TTerrainZoneQueryEngine *engine, const Vector2 &point,
                   std::uint32_t mask) {
  if (engine == nullptr) {
    return false;
  }
  std::uint32_t zone = 0;
  engine->GetZoneAt(zone, point, mask);
  return zone != 0;
}

// The zone runs along the segment; null engine: one free run.
void ListTerrainRuns(TZoneRunList &runs, const Vector2 &from, const Vector2 &to,
                     std::uint32_t mask, Vector2 *normal) {
  const TTerrainZoneQueryEngine *engine = TTerrainZoneQueryEngine::GetInstance();
  if (engine == nullptr) {
    runs.push_back(TZoneRun{1.0f, 0});
    return;
  }
  const Vector2 delta = Sub(to, from);
  const float length = std::sqrt(LengthSquared(delta));
  TTerrainSegment segment;
  segment.Origin = from;
  segment.Direction = Scale(delta, 1.0f / length);
  segment.Unused = 0.0f;
  segment.Length = length;
  engine->TraverseSegment(runs, segment, mask, normal);
}
} // namespace

std::uint32_t TCollisionCellKeyHash::operator()(const Int2 &key) const {
  char bytes[sizeof(Int2)];
  std::memcpy(bytes, &key, sizeof(bytes));
  return HashDjb2(bytes, bytes + sizeof(bytes));
}

TCollisionBox TCollisionBox::Empty() {
  return {{kCollisionWorldLargestFloat, kCollisionWorldLargestFloat},
          {-kCollisionWorldLargestFloat, -kCollisionWorldLargestFloat}};
}

QEL_IMPLEMENT_CLASS(TLandVehicleCollisionWorld, 0, &TLandVehicleCollisionWorld::RegisterProperties)

void TLandVehicleCollisionWorld::RegisterProperties(RTTI::TMetaClass *metaClass) {
  using Self = TLandVehicleCollisionWorld;
  RegisterFieldProperty(metaClass, "MaxCase", &Self::MaxCase);
  RegisterFieldProperty(metaClass, "ObstacleMobileCellSize", &Self::ObstacleMobileCellSize);
  RegisterFieldProperty(metaClass, "MaxSpeedToBeLowSpeed", &Self::MaxSpeedToBeLowSpeed);
  // Older data names the interface objects the world once watched; nothing keeps them.
  RTTI::RegisterDroppedProperty<refptr<RTTI::TBaseClass>, Self>(metaClass, "UserInputLayer");
  RTTI::RegisterDroppedProperty<refptr<RTTI::TBaseClass>, Self>(metaClass, "CameraMoverTarget");
  RTTI::RegisterDroppedProperty<refptr<RTTI::TBaseClass>, Self>(metaClass, "Camera");
}

TLandVehicleCollisionWorld::TLandVehicleCollisionWorld()
    : Meta::TSingleton<TLandVehicleCollisionWorld, 0>(this),
      MobilePool(sizeof(TObstacleMobileInternal), Domain::DefaultDomain(), "TObstacleMobileInternal"),
      PolygonPool(sizeof(TObstacleStaticPolygonal), Domain::DefaultDomain(),
                  "TObstacleStaticPolygonal") {}

TLandVehicleCollisionWorld::~TLandVehicleCollisionWorld() {
  // Polygon records own their point storage; obstacle records are plain and go with the pool.
  for (TObstacleStaticPolygonal *polygon : Inserted) {
    polygon->~TObstacleStaticPolygonal();
  }
  for (TObstacleStaticPolygonal *polygon : Pending) {
    polygon->~TObstacleStaticPolygonal();
  }
}

void TLandVehicleCollisionWorld::QelLoaded(RTTI::TQelLoadedContext *context) {
  TParentClass::QelLoaded(context);
  HexSearch = std::make_unique<TLocalHexPathSearch>(*this);
  InverseCellSize = 1.0f / ObstacleMobileCellSize;
  LowSpeedSquared = MaxSpeedToBeLowSpeed * MaxSpeedToBeLowSpeed;
  Cells.Reserve(MaxCase);
}

void TLandVehicleCollisionWorld::Tick() {
  for (std::uint32_t i = 0; i < Pending.size();) {
    if (TryInsertStaticPolygon(Pending[i])) {
      Pending[i] = Pending.back();
      Pending.pop_back();
    } else {
      ++i;
    }
  }
  ResolveContacts();
  ++TickCounter;
}

// Static polygons.

TObstacleStaticPolygonal *TLandVehicleCollisionWorld::AddStaticPolygon(const Vector2 *points,
                                                                       std::uint32_t count) {
  auto *polygon = ::new (PolygonPool.Allocate()) TObstacleStaticPolygonal();
  polygon->Build(points, count);
  if (!TryInsertStaticPolygon(polygon)) {
    Pending.push_back(polygon);
  }
  return polygon;
}

bool TLandVehicleCollisionWorld::TryInsertStaticPolygon(TObstacleStaticPolygonal *polygon) {
  const Vector2 reach{MaxReach, MaxReach};
  const Int2 low = FloorToInt2(Scale(Sub(polygon->GetMin(), reach), InverseCellSize));
  const Int2 high = FloorToInt2(Scale(Add(polygon->GetMax(), reach), InverseCellSize));
  if (!CellMap.empty()) {
    for (int y = low.y; y <= high.y; ++y) {
      for (int x = low.x; x <= high.x; ++x) {
        const auto *entry = CellMap.Find(Int2{x, y});
        if (entry == nullptr || entry->second < 0) {
          continue;
        }
        for (const TObstacleMobileInternal *o = Cells[entry->second].First; o != nullptr; o = o->Next) {
          if (!polygon->IsOutside(o->Position)) {
            return false;
          }
        }
      }
    }
  }
  Inserted.push_back(polygon);
  const TCollisionBox polygonBox{polygon->GetMin(), polygon->GetMax()};
  for (const TCell &cell : Cells) {
    if (cell.Y == -1 && cell.First == nullptr) {
      continue;
    }
    for (TObstacleMobileInternal *o = cell.First; o != nullptr; o = o->Next) {
      if (o->Agent != nullptr) {
        o->Agent->FreeBox = ShrinkFreeBox(o->Agent->FreeBox, polygonBox, o->Position);
      }
    }
  }
  return true;
}

void TLandVehicleCollisionWorld::RemoveStaticPolygon(TObstacleStaticPolygonal *polygon) {
  if (polygon == nullptr) {
    return;
  }
  for (evector<TObstacleStaticPolygonal *> *list : {&Inserted, &Pending}) {
    for (std::uint32_t i = 0; i < list->size(); ++i) {
      if ((*list)[i] == polygon) {
        (*list)[i] = list->back();
        list->pop_back();
        break;
      }
    }
  }
  polygon->~TObstacleStaticPolygonal();
  PolygonPool.Free(polygon);
}

bool TLandVehicleCollisionWorld::IsOutsideStaticPolygons(const Vector2 &point) const {
  for (const TObstacleStaticPolygonal *polygon : Inserted) {
    if (!polygon->IsOutside(point)) {
      return false;
    }
  }
  return true;
}

bool TLandVehicleCollisionWorld::IsSegmentClearOfStaticPolygons(const Vector2 &from,
                                                               const Vector2 &to) const {
  for (const TObstacleStaticPolygonal *polygon : Inserted) {
    if (!polygon->IsSegmentClear(from, to)) {
      return false;
    }
  }
  return true;
}

bool TLandVehicleCollisionWorld::FindStaticPolygonHit(const Vector2 &from, const Vector2 &to,
                                                      Vector2 &point, Vector2 &normal) const {
  if (from == to) {
    return false;
  }
  const Vector2 delta = Sub(to, from);
  const float length = std::sqrt(LengthSquared(delta));
  const Vector2 direction = Scale(delta, 1.0f / length);
  const Vector2 min{std::min(from.x, to.x), std::min(from.y, to.y)};
  const Vector2 max{std::max(from.x, to.x), std::max(from.y, to.y)};
  bool found = false;
  float nearest = kCollisionWorldLargestFloat;
  for (const TObstacleStaticPolygonal *polygon : Inserted) {
    TObstacleStaticPolygonal::THit hit;
    if (polygon->FindSegmentHit(from, direction, 0.0f, length, min, max, hit)) {
      const float distanceSquared = LengthSquared(Sub(hit.Point, from));
      if (!found || distanceSquared < nearest) {
        nearest = distanceSquared;
        point = hit.Point;
        normal = hit.Normal;
        found = true;
      }
    }
  }
  return found;
}

// Terrain.

bool TLandVehicleCollisionWorld::IsSegmentClearOfTerrain(const Vector2 &from, const Vector2 &to,
                                                        std::uint32_t terrainMask) const {
  if (from == to) {
    return true;
  }
  TZoneRunList runs;
  ListTerrainRuns(runs, from, to, terrainMask, nullptr);
  return runs.size() <= 1 && (runs.empty() || runs[0].Zone == 0);
}

bool TLandVehicleCollisionWorld::FindTerrainHit(const Vector2 &from, const Vector2 &to,
                                               std::uint32_t terrainMask, Vector2 &point,
                                               Vector2 &normal) const {
  if (from == to) {
    return false;
  }
  TZoneRunList runs;
  Vector2 wallNormal{0.0f, 0.0f};
  ListTerrainRuns(runs, from, to, terrainMask, &wallNormal);
  // A run carries its zone from the previous run's end: a blocking run begins there.
  bool hit = false;
  float c = 1.0f;
  float runStart = 0.0f;
  for (const TZoneRun &run : runs) {
    if (run.Zone != 0) {
      hit = true;
      if (runStart < c) {
        c = std::max(0.0f, runStart);
      }
    }
    runStart = run.End;
  }
  const Vector2 delta = Sub(to, from);
  const Vector2 candidate = Add(from, Scale(delta, std::max(kTerrainApproachShare * c, 0.0f)));
  const TTerrainZoneQueryEngine *engine = TTerrainZoneQueryEngine::GetInstance();
  if (TerrainBlocks(engine, candidate, terrainMask)) {
    point = from;
    if (c > 0.0f) {
      float low = 0.0f;
      float high = c;
      for (int i = 0; i < kTerrainBisections; ++i) {
        const float middle = (low + high) * 0.5f;
        const Vector2 probe = Add(from, Scale(delta, middle));
        if (TerrainBlocks(engine, probe, terrainMask)) {
          high = middle;
        } else {
          point = probe;
          low = middle;
        }
      }
    }
  } else {
    point = candidate;
  }
  normal = hit ? wallNormal : Vector2{0.0f, 0.0f};
  return hit;
}

bool TLandVehicleCollisionWorld::FindSegmentHit(const Vector2 &from, const Vector2 &to,
                                               std::uint32_t terrainMask, Vector2 &point,
                                               Vector2 &normal) const {
  Vector2 terrainPoint = to;
  Vector2 terrainNormal{0.0f, 0.0f};
  Vector2 polygonPoint{0.0f, 0.0f};
  Vector2 polygonNormal{0.0f, 0.0f};
  const bool terrainHit = FindTerrainHit(from, to, terrainMask, terrainPoint, terrainNormal);
  const bool polygonHit = FindStaticPolygonHit(from, to, polygonPoint, polygonNormal);
  if (terrainHit) {
    if (polygonHit &&
        LengthSquared(Sub(polygonPoint, from)) < LengthSquared(Sub(terrainPoint, from))) {
      point = polygonPoint;
      normal = polygonNormal;
    } else {
      point = terrainPoint;
      normal = terrainNormal;
    }
    return true;
  }
  if (polygonHit) {
    point = polygonPoint;
    normal = polygonNormal;
    return true;
  }
  return false;
}

TCollisionBox TLandVehicleCollisionWorld::ComputeFreeBox(const Vector2 &point,
                                                         std::uint32_t terrainMask) const {
  TCollisionBox box{{-kCollisionWorldLargestFloat, -kCollisionWorldLargestFloat},
                    {kCollisionWorldLargestFloat, kCollisionWorldLargestFloat}};
  if (const TTerrainZoneQueryEngine *engine = TTerrainZoneQueryEngine::GetInstance()) {
    TTerrainFreeBox free;
    engine->GetFreeBox(free, point, terrainMask, kFreeBoxTerrainMargin);
    box = {{free.Min.x, free.Min.y}, {free.Max.x, free.Max.y}};
  }
  if (box.IsEmpty()) {
    return box;
  }
  for (const TObstacleStaticPolygonal *polygon : Inserted) {
    if (polygon->BoxOverlaps(box.Min, box.Max)) {
      box = ShrinkFreeBox(box, {polygon->GetMin(), polygon->GetMax()}, point);
    }
  }
  return box;
}

TCollisionBox TLandVehicleCollisionWorld::ShrinkFreeBox(const TCollisionBox &box,
                                                        const TCollisionBox &obstacle,
                                                        const Vector2 &point) {
  if (!(obstacle.Min.x < box.Max.x && box.Min.x < obstacle.Max.x && obstacle.Min.y < box.Max.y &&
        box.Min.y < obstacle.Max.y)) {
    return box;
  }
  const bool insideObstacle = point.x >= obstacle.Min.x && point.x <= obstacle.Max.x &&
                              point.y >= obstacle.Min.y && point.y <= obstacle.Max.y;
  const bool outsideBox = point.x < box.Min.x || point.x > box.Max.x || point.y < box.Min.y ||
                          point.y > box.Max.y;
  if (insideObstacle || outsideBox) {
    return TCollisionBox::Empty();
  }
  const auto area = [](const TCollisionBox &b) { return (b.Max.x - b.Min.x) * (b.Max.y - b.Min.y); };
  bool haveCandidate = false;
  TCollisionBox candidate = box;
  if (point.x <= obstacle.Min.x) {
    candidate.Max.x = obstacle.Min.x;
    haveCandidate = area(candidate) > 0.0f;
  } else if (point.x >= obstacle.Max.x) {
    candidate.Min.x = obstacle.Max.x;
    haveCandidate = area(candidate) > 0.0f;
  }
  TCollisionBox other = box;
  bool haveOther = false;
  if (point.y <= obstacle.Min.y) {
    other.Max.y = obstacle.Min.y;
    haveOther = area(other) > 0.0f;
  } else if (point.y >= obstacle.Max.y) {
    other.Min.y = obstacle.Max.y;
    haveOther = area(other) > 0.0f;
  }
  if (haveOther && (!haveCandidate || area(other) > area(candidate))) {
    return other;
  }
  return haveCandidate ? candidate : TCollisionBox::Empty();
}

// Flag-driven tests.

bool TLandVehicleCollisionWorld::TestPosition(const Vector2 &point, float radius,
                                             std::uint32_t flags, std::uint32_t terrainMask,
                                             std::uint32_t obstacleMask,
                                             const TLandCollisionAgent *ignore) const {
  if ((flags & kTestTerrain) != 0 &&
      TerrainBlocks(TTerrainZoneQueryEngine::GetInstance(), point, terrainMask)) {
    return false;
  }
  if ((flags & kTestStaticPolygons) != 0 && !IsOutsideStaticPolygons(point)) {
    return false;
  }
  if ((flags & kTestMobileObstacles) != 0 && obstacleMask != 0 &&
      !TestDisc(point, radius, flags & kTestMobileObstacles, obstacleMask, ignore)) {
    return false;
  }
  return true;
}

bool TLandVehicleCollisionWorld::TestSegment(const Vector2 &from, const Vector2 &to, float radius,
                                            std::uint32_t flags, std::uint32_t terrainMask,
                                            std::uint32_t obstacleMask,
                                            const TLandCollisionAgent *ignore) const {
  if ((flags & kTestTerrain) != 0 && !IsSegmentClearOfTerrain(from, to, terrainMask)) {
    return false;
  }
  if ((flags & kTestStaticPolygons) != 0 && !IsSegmentClearOfStaticPolygons(from, to)) {
    return false;
  }
  if ((flags & kTestMobileObstacles) != 0 && obstacleMask != 0 &&
      !TestSweptDisc(from, to, radius, flags & kTestMobileObstacles, obstacleMask, ignore)) {
    return false;
  }
  return true;
}

bool TLandVehicleCollisionWorld::TrySetObstacleMask(const TLandCollisionAgent &agent,
                                                   TObstacleMobileInternal &obstacle,
                                                   std::uint32_t mask) {
  if (!TestPosition(obstacle.Position, obstacle.Radius, kTestStaticWorld, agent.TerrainMask, mask,
                    &agent)) {
    return false;
  }
  if (!TestCapsule(obstacle.Position, obstacle.Heading, obstacle.HalfLength, obstacle.Radius,
                   kTestMobileObstacles, mask, &agent)) {
    return false;
  }
  obstacle.Mask = mask;
  return true;
}

} // namespace Qelvane::IA
