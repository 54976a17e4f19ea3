// The mobile half of the collision world: the obstacle grid, the shape tests against mobile
// obstacles and the per-tick contact resolution.
#include "ia/movement/CollisionGeometry.h"
#include "ia/movement/LandVehicleCollisionWorld.h"
#include "reflection/rtti/DataErrorReport.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace Qelvane::IA {

using namespace CollisionGeometry;

namespace {
// Centre-distance rejection factor of the capsule tests and the pair solver.
constexpr float kCentreRejectFactor = 1.05f;
// The pair solver works on radii widened by this factor, so that pairs end slightly apart.
constexpr float kSolverRadiusScale = 1.01f;
// Least correction of a touching pair, as a share of the summed radii.
constexpr float kLeastCorrectionShare = 0.05f;
// Largest push, in summed radii, that the float-absorption growth may reach (zero radii never
// absorb less).
constexpr float kCollisionPushCap = 64.0f;
// Overshoot of a correction beyond the exact overlap.
constexpr float kCorrectionOvershoot = 1.05f;
// A unit pushed off a wall ends this much beyond the wall's plane, relative to its inward move.
constexpr float kWallPushBack = 1.01f;
// Step of the free-position search after a failed static test, as a share of the radius.
constexpr float kStaticEscapeStepShare = 0.03f;
// The eight neighbours of a cell, in the order the dirty set grows and components are filled.
constexpr int kNeighbourOffsets[8][2] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1},
                                         {1, 0},  {1, 1},   {0, 1},  {-1, 1}};

struct TContactComponentCell {
  std::int32_t Component;
  std::int32_t CellIndex;
};
} // namespace

void TObstacleMobileInternal::Init(TLandCollisionAgent *agent, std::uint32_t orderKey,
                                   const Vector2 &position, const Vector2 &velocity,
                                   float halfLength, float radius, const Vector2 &heading,
                                   std::uint32_t mask, std::int32_t kind, std::int32_t stamp) {
  Position = position;
  Velocity = velocity;
  Heading = heading;
  HalfLength = halfLength;
  Radius = radius;
  ContactCount = 0;
  StagedPosition = position;
  StagedVelocity = velocity;
  StagedHeading = heading;
  Stamp = stamp;
  OrderKey = orderKey;
  Agent = agent;
  Next = nullptr;
  Previous = nullptr;
  Kind = kind;
  Mask = mask;
}

Int2 TLandVehicleCollisionWorld::CellOf(const Vector2 &point) const {
  return FloorToInt2(Scale(point, InverseCellSize));
}

std::int32_t TLandVehicleCollisionWorld::KindOf(const Vector2 &velocity) const {
  if (velocity.x == 0.0f && velocity.y == 0.0f) {
    return kObstacleStanding;
  }
  return LowSpeedSquared > LengthSquared(velocity) ? kObstacleSlow : kObstacleFast;
}

TObstacleMobileInternal *TLandVehicleCollisionWorld::CreateMobileObstacle(
    TLandCollisionAgent *agent, const Vector2 &position, const Vector2 &velocity, float halfLength,
    float radius, const Vector2 &heading, std::uint32_t mask) {
  const std::int32_t kind = KindOf(velocity);
  const std::int32_t stamp = kind == kObstacleStanding ? -1 : TickCounter;
  auto *obstacle = ::new (MobilePool.Allocate()) TObstacleMobileInternal();
  obstacle->Init(agent, agent != nullptr ? agent->AgentWord : 0u, position, velocity, halfLength,
                 radius, heading, mask, kind, stamp);
  LinkIntoCell(obstacle, CellOf(position));
  MaxReach = std::max(MaxReach, halfLength + radius);
  return obstacle;
}

void TLandVehicleCollisionWorld::DestroyMobileObstacle(TObstacleMobileInternal *obstacle) {
  if (obstacle == nullptr) {
    return;
  }
  UnlinkFromCell(obstacle, CellOf(obstacle->Position));
  // A staged obstacle leaves the tick's moved list too, so that no commit reaches freed memory.
  for (std::uint32_t i = 0; i < Moved.size(); ++i) {
    if (Moved[i] == obstacle) {
      Moved.EraseAt(i);
      break;
    }
  }
  MobilePool.Free(obstacle);
}

void TLandVehicleCollisionWorld::LinkIntoCell(TObstacleMobileInternal *obstacle, const Int2 &key) {
  auto inserted = CellMap.FindOrInsert(key);
  if (inserted.Inserted || inserted.Item->second < 0) {
    std::int32_t index;
    if (FreeCellHead >= 0) {
      index = FreeCellHead;
      FreeCellHead = Cells[index].X;
    } else {
      index = static_cast<std::int32_t>(Cells.size());
      Cells.push_back(TCell{});
    }
    Cells[index] = TCell{nullptr, key.x, key.y, -1};
    inserted.Item->second = index;
  }
  TCell &cell = Cells[inserted.Item->second];
  TObstacleMobileInternal *before = cell.First;
  TObstacleMobileInternal *last = nullptr;
  while (before != nullptr && before->OrderKey < obstacle->OrderKey) {
    last = before;
    before = before->Next;
  }
  obstacle->Next = before;
  obstacle->Previous = last;
  if (before != nullptr) {
    before->Previous = obstacle;
  }
  if (last != nullptr) {
    last->Next = obstacle;
  } else {
    cell.First = obstacle;
  }
}

void TLandVehicleCollisionWorld::UnlinkFromCell(TObstacleMobileInternal *obstacle,
                                                const Int2 &key) {
  const auto *entry = CellMap.Find(key);
  if (entry == nullptr || entry->second < 0) {
    return;
  }
  const std::int32_t index = entry->second;
  TCell &cell = Cells[index];
  if (obstacle->Previous != nullptr) {
    obstacle->Previous->Next = obstacle->Next;
  } else if (cell.First == obstacle) {
    cell.First = obstacle->Next;
  }
  if (obstacle->Next != nullptr) {
    obstacle->Next->Previous = obstacle->Previous;
  }
  obstacle->Next = nullptr;
  obstacle->Previous = nullptr;
  if (cell.First == nullptr) {
    cell.X = FreeCellHead;
    cell.Y = -1;
    FreeCellHead = index;
    CellMap.Erase(key);
    // A freed cell must not stay in the dirty list, where it would be read as coordinates.
    for (std::uint32_t i = 0; i < DirtyCells.size(); ++i) {
      if (DirtyCells[i] == index) {
        DirtyCells.EraseAt(i);
        break;
      }
    }
  }
}

void TLandVehicleCollisionWorld::StageMove(TObstacleMobileInternal &obstacle,
                                           const Vector2 &position, const Vector2 &velocity,
                                           const Vector2 &heading) {
  float limit = kMoveCellShare * ObstacleMobileCellSize - obstacle.Radius -
                obstacle.HalfLength * std::sqrt(LengthSquared(obstacle.Heading));
  if (!(limit >= 0.0f)) {
    // Cells too small for this unit: a negative limit would reverse the move, so it holds.
    limit = 0.0f;
    if (!ReportedSmallCells) {
      ReportedSmallCells = true;
      RTTI::ReportDataError(__LINE__,
                            u"TLandVehicleCollisionWorld: ObstacleMobileCellSize is too small for "
                            u"a unit's reach over 0.45; its moves are held",
                            {});
    }
  }
  Vector2 wanted = position;
  const Vector2 delta = Sub(wanted, obstacle.Position);
  if (std::fabs(delta.x) > limit || std::fabs(delta.y) > limit) {
    const float length = std::sqrt(LengthSquared(delta));
    wanted = Add(obstacle.Position, Scale(delta, limit / length));
  }
  const auto *entry = CellMap.Find(CellOf(obstacle.Position));
  if (entry != nullptr && entry->second >= 0) {
    TCell &cell = Cells[entry->second];
    if (cell.Stamp != TickCounter) {
      DirtyCells.push_back(entry->second);
      cell.Stamp = TickCounter;
    }
  }
  obstacle.StagedPosition = wanted;
  obstacle.StagedVelocity = velocity;
  obstacle.StagedHeading = heading;
  obstacle.Stamp = TickCounter;
}

void TLandVehicleCollisionWorld::CommitMove(TObstacleMobileInternal &obstacle,
                                            const Vector2 &position, const Vector2 &velocity,
                                            const Vector2 &heading) {
  const Int2 oldCell = CellOf(obstacle.Position);
  obstacle.Position = position;
  obstacle.Velocity = velocity;
  obstacle.Heading = heading;
  obstacle.Kind = KindOf(velocity);
  const Int2 newCell = CellOf(position);
  if (!(newCell == oldCell)) {
    UnlinkFromCell(&obstacle, oldCell);
    LinkIntoCell(&obstacle, newCell);
  }
}

evector<const TObstacleMobileInternal *>
TLandVehicleCollisionWorld::ObstaclesInCellOf(const Vector2 &point) const {
  evector<const TObstacleMobileInternal *> result;
  const auto *entry = CellMap.Find(CellOf(point));
  if (entry != nullptr && entry->second >= 0) {
    for (const TObstacleMobileInternal *o = Cells[entry->second].First; o != nullptr; o = o->Next) {
      result.push_back(o);
    }
  }
  return result;
}

// Shape tests.

namespace {
bool KindAllowed(std::int32_t kind, std::uint32_t kinds) {
  return (kinds & (kTestStandingObstacles << kind)) != 0;
}
} // namespace

template <class Visit>
bool TLandVehicleCollisionWorld::ForEachConsidered(const Vector2 &low, const Vector2 &high,
                                                   float r, std::uint32_t kinds,
                                                   std::uint32_t mask,
                                                   const TLandCollisionAgent *ignore,
                                                   Visit &&visit) const {
  if (CellMap.empty()) {
    return true;
  }
  const float widen = MaxReach + r;
  const Int2 from = FloorToInt2(Scale(Sub(low, Vector2{widen, widen}), InverseCellSize));
  const Int2 to = FloorToInt2(Scale(Add(high, Vector2{widen, widen}), InverseCellSize));
  for (int y = from.y; y <= to.y; ++y) {
    for (int x = from.x; x <= to.x; ++x) {
      const auto *entry = CellMap.Find(Int2{x, y});
      if (entry == nullptr || entry->second < 0) {
        continue;
      }
      for (const TObstacleMobileInternal *o = Cells[entry->second].First; o != nullptr;
           o = o->Next) {
        if ((mask & o->Mask) == 0 || (ignore != nullptr && o->Agent == ignore) ||
            !KindAllowed(o->Kind, kinds)) {
          continue;
        }
        if (!visit(*o)) {
          return false;
        }
      }
    }
  }
  return true;
}

bool TLandVehicleCollisionWorld::TestDisc(const Vector2 &point, float radius, std::uint32_t kinds,
                                          std::uint32_t mask,
                                          const TLandCollisionAgent *ignore) const {
  return ForEachConsidered(point, point, radius, kinds, mask, ignore,
                           [&](const TObstacleMobileInternal &o) {
                             const Vector2 axis = Scale(o.Heading, o.HalfLength);
                             const float reach = o.Radius + radius;
                             return PointSegmentDistance(point, Sub(o.Position, axis),
                                                         Add(o.Position, axis))
                                        .DistanceSquared >= reach * reach;
                           });
}

bool TLandVehicleCollisionWorld::TestCapsule(const Vector2 &centre, const Vector2 &heading,
                                             float halfLength, float radius, std::uint32_t kinds,
                                             std::uint32_t mask,
                                             const TLandCollisionAgent *ignore) const {
  const Vector2 own = Scale(heading, halfLength);
  const Vector2 a0 = Sub(centre, own);
  const Vector2 a1 = Add(centre, own);
  return ForEachConsidered(
      centre, centre, halfLength + radius, kinds, mask, ignore, [&](const TObstacleMobileInternal &o) {
        const float far = (halfLength + radius + o.Radius + o.HalfLength) * kCentreRejectFactor;
        if (LengthSquared(Sub(centre, o.Position)) >= far * far) {
          return true;
        }
        const Vector2 axis = Scale(o.Heading, o.HalfLength);
        const float reach = radius + o.Radius;
        return SegmentSegmentDistanceSquared(a0, a1, Sub(o.Position, axis), Add(o.Position, axis)) >=
               reach * reach;
      });
}

bool TLandVehicleCollisionWorld::TestSweptDisc(const Vector2 &from, const Vector2 &to,
                                               float radius, std::uint32_t kinds,
                                               std::uint32_t mask,
                                               const TLandCollisionAgent *ignore) const {
  const Vector2 low{std::min(from.x, to.x), std::min(from.y, to.y)};
  const Vector2 high{std::max(from.x, to.x), std::max(from.y, to.y)};
  return ForEachConsidered(low, high, radius, kinds, mask, ignore,
                           [&](const TObstacleMobileInternal &o) {
                             const Vector2 axis = Scale(o.Heading, o.HalfLength);
                             const float reach = o.Radius + radius;
                             return SegmentSegmentDistanceSquared(from, to, Sub(o.Position, axis),
                                                                  Add(o.Position, axis)) >=
                                    reach * reach;
                           });
}

// Contact resolution.

void TLandVehicleCollisionWorld::ResolveContacts() {
  // Grow the dirty set by the neighbours of the cells staged this tick.
  const std::uint32_t staged = DirtyCells.size();
  for (std::uint32_t i = 0; i < staged; ++i) {
    const TCell origin = Cells[DirtyCells[i]];
    for (const auto &offset : kNeighbourOffsets) {
      const auto *entry = CellMap.Find(Int2{origin.X + offset[0], origin.Y + offset[1]});
      if (entry == nullptr || entry->second < 0) {
        continue;
      }
      TCell &neighbour = Cells[entry->second];
      if (neighbour.Stamp != TickCounter) {
        neighbour.Stamp = TickCounter;
        DirtyCells.push_back(entry->second);
      }
    }
  }
  evector<std::int32_t> sorted(DirtyCells);
  DirtyCells.Clear();
  std::sort(sorted.begin(), sorted.end(), [this](std::int32_t a, std::int32_t b) {
    const TCell &ca = Cells[a];
    const TCell &cb = Cells[b];
    return ca.X != cb.X ? ca.X < cb.X : ca.Y < cb.Y;
  });
  const std::uint32_t n = sorted.size();
  if (n != 0) {
    // Components of adjacent dirty cells, labelled by an iterative flood fill started from each
    // cell in sorted order not yet labelled: the map only answers which neighbours are dirty, it
    // is never walked, so no table layout decides an order.
    TFastHashMap<Int2, TContactComponentCell, TCollisionCellKeyHash, TCollisionCellKeyEqual> map;
    map.Reserve(n);
    for (std::int32_t index : sorted) {
      map.FindOrInsert(Int2{Cells[index].X, Cells[index].Y}).Item->second = {-1, index};
    }
    std::int32_t components = 0;
    evector<std::int32_t> componentOf;
    componentOf.Resize(n);
    evector<Int2> stack;
    for (std::uint32_t i = 0; i < n; ++i) {
      const Int2 start{Cells[sorted[i]].X, Cells[sorted[i]].Y};
      TContactComponentCell &first = map.Find(start)->second;
      if (first.Component < 0) {
        first.Component = components++;
        stack.push_back(start);
        while (!stack.empty()) {
          const Int2 key = stack.back();
          stack.pop_back();
          for (const auto &offset : kNeighbourOffsets) {
            auto *neighbour = map.Find(Int2{key.x + offset[0], key.y + offset[1]});
            if (neighbour != nullptr && neighbour->second.Component < 0) {
              neighbour->second.Component = first.Component;
              stack.push_back(neighbour->first);
            }
          }
        }
      }
      componentOf[i] = first.Component;
    }
    // Each component's cells in sorted order, all components in one pass: where each one's run
    // starts, then the cells dealt into the runs.
    evector<std::uint32_t> runStart;
    runStart.Resize(std::uint32_t(components) + 1, 0u);
    for (std::uint32_t i = 0; i < n; ++i) {
      ++runStart[std::uint32_t(componentOf[i]) + 1];
    }
    for (std::uint32_t id = 0; id < std::uint32_t(components); ++id) {
      runStart[id + 1] += runStart[id];
    }
    evector<std::int32_t> runs;
    runs.Resize(n);
    evector<std::uint32_t> filled(runStart);
    for (std::uint32_t i = 0; i < n; ++i) {
      runs[filled[std::uint32_t(componentOf[i])]++] = sorted[i];
    }
    evector<TPair> pairs;
    for (std::uint32_t id = 0; id < std::uint32_t(components); ++id) {
      CollectContactPairs(runs.data() + runStart[id], runStart[id + 1] - runStart[id], pairs);
      SolveContactPairs(pairs);
      pairs.ClearKeepingStorage();
    }
  }
  for (std::uint32_t i = 0; i < Moved.size(); ++i) {
    TObstacleMobileInternal &obstacle = *Moved[i];
    CommitMove(obstacle, obstacle.StagedPosition, obstacle.StagedVelocity, obstacle.StagedHeading);
  }
  Moved.Clear();
}

void TLandVehicleCollisionWorld::CollectContactPairs(const std::int32_t *cells,
                                                     std::uint32_t count, evector<TPair> &pairs) {
  for (std::uint32_t i = 0; i < count; ++i) {
    const TCell &cell = Cells[cells[i]];
    for (TObstacleMobileInternal *q = cell.First; q != nullptr; q = q->Next) {
      const bool qMoved = HasMoved(*q);
      for (TObstacleMobileInternal *p = q->Next; p != nullptr; p = p->Next) {
        if ((qMoved || HasMoved(*p)) && (q->Mask & p->Mask) != 0) {
          pairs.push_back(TPair{q, p});
        }
      }
      for (std::uint32_t j = i + 1; j < count; ++j) {
        const TCell &other = Cells[cells[j]];
        if (std::abs(other.X - cell.X) > 1 || std::abs(other.Y - cell.Y) > 1) {
          continue;
        }
        for (TObstacleMobileInternal *p = other.First; p != nullptr; p = p->Next) {
          if ((qMoved || HasMoved(*p)) && (q->Mask & p->Mask) != 0) {
            pairs.push_back(TPair{q, p});
          }
        }
      }
      if (qMoved) {
        pairs.push_back(TPair{q, nullptr});
      }
    }
  }
}

void TLandVehicleCollisionWorld::SolveContactPairs(const evector<TPair> &pairs) {
  for (std::int32_t pass = 0; pass < kContactPasses; ++pass) {
    std::int32_t contacts = 0;
    for (const TPair &pair : pairs) {
      if (pair.B == nullptr) {
        if (pass == 0) {
          Moved.push_back(pair.A);
        }
        contacts += SolveAgainstStaticWorld(*pair.A) ? 1 : 0;
      } else {
        contacts += SolvePair(*pair.A, *pair.B) ? 1 : 0;
      }
    }
    if (contacts == 0) {
      break;
    }
  }
}

bool TLandVehicleCollisionWorld::SolvePair(TObstacleMobileInternal &a, TObstacleMobileInternal &b) {
  const bool movedA = HasMoved(a);
  const bool movedB = HasMoved(b);
  if (!movedA && !movedB) {
    return false;
  }
  const float far = (a.HalfLength + a.Radius + b.HalfLength + b.Radius) * kCentreRejectFactor;
  if (LengthSquared(Sub(a.StagedPosition, b.StagedPosition)) >= far * far) {
    return false;
  }
  const float radiusA = a.Radius * kSolverRadiusScale;
  const float radiusB = b.Radius * kSolverRadiusScale;
  const float sumR = kSolverRadiusScale * (a.Radius + b.Radius);
  const TCapsuleContact first =
      ComputeCapsuleContact({a.StagedPosition, a.StagedHeading, a.HalfLength, radiusA},
                            {b.StagedPosition, b.StagedHeading, b.HalfLength, radiusB});
  if (first.Flags == 0) {
    return false;
  }
  ++a.ContactCount;
  ++b.ContactCount;
  const auto inverseMass = [](const TObstacleMobileInternal &o, bool moved) {
    if (!moved) {
      return 0.0f;
    }
    const float l = 2.0f * (o.HalfLength + o.Radius);
    const float w = 2.0f * o.Radius;
    return 1.0f / (l * w);
  };
  const auto inverseInertia = [](const TObstacleMobileInternal &o, float mass) {
    const float l = 2.0f * (o.HalfLength + o.Radius);
    const float w = 2.0f * o.Radius;
    return mass * 12.0f / (l * l + w * w);
  };
  const float massA = inverseMass(a, movedA);
  const float massB = inverseMass(b, movedB);
  const float inertiaA = inverseInertia(a, massA);
  const float inertiaB = inverseInertia(b, massB);
  const Vector2 n = first.Normal;
  const Vector2 perpendicular{-n.y, n.x};
  const float cA = Dot(Sub(first.Point, a.Position), perpendicular);
  const float cB = -Dot(Sub(first.Point, b.Position), perpendicular);
  const float k = cB * cB * inertiaB + cA * cA * inertiaA + massB + massA;
  const float correction =
      std::max(kLeastCorrectionShare * sumR, kCorrectionOvershoot * (sumR - first.Distance));
  const float j = correction / k;
  Vector2 headingA = a.StagedHeading;
  Vector2 headingB = b.StagedHeading;
  const float angleA = cA * j * inertiaA;
  const float angleB = cB * j * inertiaB;
  if (angleA != 0.0f) {
    float c, s;
    CosSin(angleA, c, s);
    headingA = Turn(headingA, c, s);
  }
  if (angleB != 0.0f) {
    float c, s;
    CosSin(angleB, c, s);
    headingB = Turn(headingB, c, s);
  }
  const TCapsuleContact second =
      ComputeCapsuleContact({a.StagedPosition, headingA, a.HalfLength, radiusA},
                            {b.StagedPosition, headingB, b.HalfLength, radiusB});
  const float wA = movedA ? 1.0f : 0.0f;
  const float wB = movedB ? 1.0f : 0.0f;
  const float shareA = wA / (wA + wB);
  const float shareB = wB / (wA + wB);
  if (second.Flags == 1) {
    float k2 = std::max(kLeastCorrectionShare * sumR, kCorrectionOvershoot * (sumR - second.Distance));
    Vector2 dA = Scale(second.Normal, k2 * shareA);
    Vector2 dB = Scale(second.Normal, -k2 * shareB);
    // A push lost to float absorption far from the origin grows until it moves something.
    while (Add(a.StagedPosition, dA) == a.StagedPosition &&
           Add(b.StagedPosition, dB) == b.StagedPosition && k2 < kCollisionPushCap * sumR) {
      k2 += kLeastCorrectionShare * sumR;
      dA = Scale(second.Normal, k2 * shareA);
      dB = Scale(second.Normal, -k2 * shareB);
    }
    a.StagedPosition = Add(a.StagedPosition, dA);
    b.StagedPosition = Add(b.StagedPosition, dB);
    a.StagedVelocity = Add(a.StagedVelocity, Scale(dA, 1.0f / kTickSeconds));
    b.StagedVelocity = Add(b.StagedVelocity, Scale(dB, 1.0f / kTickSeconds));
  } else if (second.Flags == 2) {
    const Vector2 axisA = Scale(a.Heading, a.HalfLength);
    const Vector2 axisB = Scale(b.Heading, b.HalfLength);
    const float reach = a.Radius + b.Radius;
    const bool wereApart =
        SegmentSegmentDistanceSquared(Sub(a.Position, axisA), Add(a.Position, axisA),
                                      Sub(b.Position, axisB), Add(b.Position, axisB)) >= reach * reach;
    if (wereApart) {
      a.StagedPosition = Scale(Add(a.StagedPosition, a.Position), 0.5f);
      b.StagedPosition = Scale(Add(b.StagedPosition, b.Position), 0.5f);
    } else {
      const Vector2 apart = Sub(a.StagedPosition, b.StagedPosition);
      const Vector2 u = LengthSquared(apart) > 0.0f ? Normalize2D(apart) : Vector2{1.0f, 0.0f};
      const Vector2 dA = Scale(u, sumR * shareA);
      const Vector2 dB = Scale(u, -sumR * shareB);
      a.StagedPosition = Add(a.StagedPosition, dA);
      b.StagedPosition = Add(b.StagedPosition, dB);
      a.StagedVelocity = Add(a.StagedVelocity, dA);
      b.StagedVelocity = Add(b.StagedVelocity, dB);
    }
  }
  if (movedA) {
    a.StagedHeading = headingA;
    a.Stamp = TickCounter;
  }
  if (movedB) {
    b.StagedHeading = headingB;
    b.Stamp = TickCounter;
  }
  return true;
}

bool TLandVehicleCollisionWorld::SolveAgainstStaticWorld(TObstacleMobileInternal &q) {
  if (q.Agent == nullptr) {
    return false;
  }
  Vector2 hit;
  Vector2 m;
  if (q.Agent->FindSegmentHit(*this, q.Position, q.StagedPosition, hit, m)) {
    const Vector2 d = Sub(q.StagedPosition, hit);
    const float inward = Dot(m, d);
    q.StagedPosition = inward < 0.0f ? Sub(Add(hit, d), Scale(m, inward * kWallPushBack)) : hit;
    const float inwardVelocity = Dot(m, q.StagedVelocity);
    if (inwardVelocity < 0.0f) {
      q.StagedVelocity = Sub(q.StagedVelocity, Scale(m, inwardVelocity));
    }
    q.Stamp = TickCounter;
    return true;
  }
  if (q.Agent->TestPositionAndHeading(*this, q.StagedPosition, q.StagedHeading, kTestStaticWorld)) {
    return false;
  }
  const Vector2 found = q.Agent->FindFreePositionNear(
      *this, q.StagedPosition, q.StagedHeading, 0.0f, kStaticEscapeStepShare * q.Radius,
      kTestStaticWorld);
  q.StagedVelocity = Add(q.StagedVelocity, Scale(Sub(found, q.StagedPosition), 1.0f / kTickSeconds));
  q.StagedPosition = found;
  q.Stamp = TickCounter;
  return true;
}

} // namespace Qelvane::IA
