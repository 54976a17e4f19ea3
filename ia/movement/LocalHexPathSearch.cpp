#include "ia/movement/LocalHexPathSearch.h"

#include "core/runtime/HashWrap.h"
#include "ia/movement/CollisionGeometry.h"
#include "ia/movement/LandCollisionAgent.h"
#include "ia/movement/LandVehicleCollisionWorld.h"
#include "ia/movement/TickHash.h"
#include "ia/world/World.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Qelvane::IA {

using namespace CollisionGeometry;

namespace {
// √3 / 2: the row spacing of the lattice.
constexpr float kHexRowHeight = 0.8660254f;
// Axial neighbour offsets and unit vectors of the six directions.
constexpr std::int32_t kHexNeighbour[6][2] = {{1, 0}, {0, 1}, {-1, 1}, {-1, 0}, {0, -1}, {1, -1}};
constexpr float kHexDirection[6][2] = {{1.0f, 0.0f},   {0.5f, kHexRowHeight},   {-0.5f, kHexRowHeight},
                                       {-1.0f, 0.0f},  {-0.5f, -kHexRowHeight}, {0.5f, -kHexRowHeight}};
// Key direction of stop nodes, apart from the edge directions and plain centres.
constexpr std::int32_t kStopKeyDirection = -2;
} // namespace

std::uint32_t TLocalHexKeyHash::operator()(const Int3 &key) const {
  return HashWrap::CombineHashes(
      HashWrap::CombineHashes(HashWrap::HashInteger32(std::uint32_t(key.x)),
                              HashWrap::HashInteger32(std::uint32_t(key.y))),
      HashWrap::HashInteger32(std::uint32_t(key.z)));
}

float TLocalHexPathSearch::SeedAngle(std::uint32_t agentWord, std::uint64_t tick) {
  return float(Hash16(agentWord, tick)) * kSeedScale;
}

Vector2 TLocalHexPathSearch::LatticePoint(std::int32_t i, std::int32_t j, std::int32_t direction) {
  Vector2 p{float(i) + 0.5f * float(j), kHexRowHeight * float(j)};
  if (direction >= 0) {
    p.x += 0.5f * kHexDirection[direction][0];
    p.y += 0.5f * kHexDirection[direction][1];
  }
  return p;
}

Vector2 TLocalHexPathSearch::LatticeToWorld(const Vector2 &p) const {
  return Add(Origin, Add(Scale(AxisX, p.x), Scale(AxisY, p.y)));
}

Vector2 TLocalHexPathSearch::CellToWorld(std::int32_t i, std::int32_t j) const {
  return LatticeToWorld(LatticePoint(i, j, -1));
}

Vector2 TLocalHexPathSearch::EdgeToWorld(std::int32_t i, std::int32_t j,
                                         std::int32_t direction) const {
  return LatticeToWorld(LatticePoint(i, j, direction));
}

void TLocalHexPathSearch::Reset() {
  Nodes.ClearKeepingStorage();
  Visited.Clear();
  Open.Clear();
  Sequence = 0;
  Path.ClearKeepingStorage();
}

std::uint32_t TLocalHexPathSearch::StartFlags(const Vector2 &start) const {
  return (Flags & kTestStaticWorld) != 0 && !Agent->IsInsideFreeBox(start)
             ? Flags
             : Flags & kTestMobileObstacles;
}

std::int32_t TLocalHexPathSearch::Start(const Vector2 &start, const Vector2 &goal,
                                        const TLandCollisionAgent &agent, std::uint32_t flags,
                                        float step, bool allowLongTurns, std::int32_t nodeBudget,
                                        std::int32_t &closed) {
  Reset();
  StartPoint = start;
  Goal = goal;
  AllowLongTurns = allowLongTurns;
  Step = step;
  Agent = &agent;
  Flags = flags;
  GoalNode = -1;
  BestNode = 0;
  if (!World.TestPosition(start, agent.Radius, StartFlags(start), agent.TerrainMask,
                          agent.ObstacleMask, &agent)) {
    return kHexBudgetUsedWithoutProgress;
  }
  const Vector2 toGoal = Sub(goal, start);
  const float length = std::sqrt(LengthSquared(toGoal));
  if (length == 0.0f) {
    return kHexGoalReached;
  }
  // A step that is not positive would give a lattice of no size: one cell spans the whole way.
  const float cells = step > 0.0f ? std::round(length / step) : 1.0f;
  CellSize = cells > 1.0f ? length / cells : length;
  const Vector2 unit = Scale(toGoal, 1.0f / length);
  AxisX = Scale(unit, CellSize);
  AxisY = Scale(Vector2{-unit.y, unit.x}, CellSize);
  Origin = start;
  LatticeGoal = {Dot(toGoal, unit) / CellSize, Cross(unit, toGoal) / CellSize};
  Weight = kHeuristicWeight;
  PushNode(0, 0, -1, false, 0.0f, -1);
  BestNode = 0;
  GoalNode = -1;
  return Expand(nodeBudget, closed);
}

void TLocalHexPathSearch::PushNode(std::int32_t i, std::int32_t j, std::int32_t direction,
                                   bool stop, float cost, std::int32_t parent) {
  const Vector2 p = LatticePoint(i, j, direction);
  const float distance = std::sqrt(LengthSquared(Sub(p, LatticeGoal)));
  const float priority = cost + Weight * distance;
  auto found = Visited.FindOrInsert(Int3{i, j, stop ? kStopKeyDirection : direction});
  if (!found.Inserted) {
    const std::int32_t existing = found.Item->second;
    if (!Nodes[existing].Closed) {
      Open.Push(TOpenKey{priority, Sequence++}, TOpenValue{cost, parent, existing});
    }
    return;
  }
  const auto index = static_cast<std::int32_t>(Nodes.size());
  found.Item->second = index;
  Open.Push(TOpenKey{priority, Sequence++}, TOpenValue{cost, parent, index});
  Nodes.push_back(TNode{i, j, direction, cost, distance, parent, stop, false});
}

std::int32_t TLocalHexPathSearch::Expand(std::int32_t nodeBudget, std::int32_t &closed) {
  if (GoalNode >= 0) {
    return kHexGoalReached;
  }
  float bestDistance = Nodes[BestNode].Distance;
  while (static_cast<std::int32_t>(Nodes.size()) < nodeBudget && !Open.IsEmpty()) {
    const auto entry = Open.Pop();
    TNode &node = Nodes[entry.V.Node];
    if (node.Closed || entry.V.Cost > node.Cost) {
      continue;
    }
    if (node.Direction >= 0) {
      const Vector2 centre = CellToWorld(node.I, node.J);
      const Vector2 edge = EdgeToWorld(node.I, node.J, node.Direction);
      if (!Agent->TestSegment(World, centre, edge, Flags)) {
        continue;
      }
    }
    node.Closed = true;
    node.Cost = entry.V.Cost;
    node.Parent = entry.V.Parent;
    ++closed;
    if (node.Distance < bestDistance) {
      bestDistance = node.Distance;
      BestNode = entry.V.Node;
    }
    if (node.Distance < kGoalReach) {
      GoalNode = entry.V.Node;
      break;
    }
    ExpandNode(entry.V.Node);
  }
  if (GoalNode >= 0) {
    return kHexGoalReached;
  }
  if (!Open.IsEmpty()) {
    return BestNode == 0 ? kHexBudgetUsedWithoutProgress : kHexBudgetUsedWithProgress;
  }
  return BestNode == 0 ? kHexExhaustedWithoutProgress : kHexExhaustedWithProgress;
}

void TLocalHexPathSearch::ExpandNode(std::int32_t index) {
  const TNode node = Nodes[index];
  if (node.Stop) {
    return;
  }
  const float g = node.Cost;
  if (node.Direction < 0) {
    for (std::int32_t d = 0; d < 6; ++d) {
      PushNode(node.I, node.J, d, false, g + 1.0f, index);
    }
    return;
  }
  const std::int32_t ni = node.I + kHexNeighbour[node.Direction][0];
  const std::int32_t nj = node.J + kHexNeighbour[node.Direction][1];
  if (!Agent->TestSegment(World, EdgeToWorld(node.I, node.J, node.Direction), CellToWorld(ni, nj),
                          Flags)) {
    return;
  }
  for (std::int32_t turn = -1; turn <= 1; ++turn) {
    PushNode(ni, nj, (node.Direction + turn + 6) % 6, false, g + 1.0f, index);
  }
  if (node.Distance <= kStopReach) {
    PushNode(ni, nj, -1, true, g + 0.5f, index);
  } else if (AllowLongTurns) {
    PushNode(ni, nj, -1, false, g + kLongTurnCost, index);
  }
}

void TLocalHexPathSearch::BuildPath() {
  const std::int32_t last = GoalNode >= 0 ? GoalNode : BestNode;
  evector<Vector2> reversed;
  if (last > 0 && last < static_cast<std::int32_t>(Nodes.size())) {
    const TNode &end = Nodes[last];
    if (end.Direction >= 0) {
      reversed.push_back(EdgeToWorld(end.I, end.J, end.Direction));
    }
    for (std::int32_t index = end.Parent; index > 0; index = Nodes[index].Parent) {
      const TNode &node = Nodes[index];
      if (node.Direction >= 0) {
        reversed.push_back(CellToWorld(node.I + kHexNeighbour[node.Direction][0],
                                       node.J + kHexNeighbour[node.Direction][1]));
      }
    }
  }
  reversed.push_back(StartPoint);
  Path.ClearKeepingStorage();
  Path.Append(reversed.begin(), reversed.end());
}

std::int32_t TLocalHexPathSearch::Run(const Vector2 &start, const Vector2 &goal,
                                      const TLandCollisionAgent &agent, std::uint32_t flags,
                                      float step, bool allowLongTurns, std::int32_t nodeBudget) {
  std::int32_t closed = 0;
  std::int32_t result = Start(start, goal, agent, flags, step, allowLongTurns, nodeBudget, closed);
  BuildPath();
  if (result == kHexExhaustedWithoutProgress && closed == 1) {
    const TWorld *world = TWorld::GetInstance();
    const float seed =
        SeedAngle(agent.AgentWord, world != nullptr ? world->GetSavedNewTickCount() : 0u);
    const float length = std::sqrt(LengthSquared(Sub(goal, start)));
    const Vector2 unit = length > 0.0f ? Scale(Sub(goal, start), 1.0f / length) : Vector2{1.0f, 0.0f};
    float c, s;
    CosSin(seed, c, s);
    Vector2 first = Turn(unit, c, s);
    Vector2 second = first;
    float stepC, stepS;
    CosSin(kEscapeStep, stepC, stepS);
    bool escaped = false;
    for (std::int32_t attempt = 0; attempt < kEscapeTries && !escaped; ++attempt) {
      Vector2 direction;
      if (attempt % 2 == 0) {
        first = Turn(first, stepC, stepS);
        direction = first;
      } else {
        second = Turn(second, stepC, -stepS);
        direction = second;
      }
      const Vector2 candidate = Add(start, Scale(direction, step));
      if (!agent.TestSegment(World, start, candidate, flags)) {
        continue;
      }
      Flags = flags;
      Agent = &agent;
      if (!World.TestPosition(candidate, agent.Radius, StartFlags(candidate), agent.TerrainMask,
                              agent.ObstacleMask, &agent)) {
        continue;
      }
      std::int32_t escapeClosed = 0;
      const std::int32_t escapeResult =
          Start(candidate, goal, agent, flags, step, allowLongTurns, nodeBudget, escapeClosed);
      if (escapeResult == kHexExhaustedWithoutProgress) {
        continue;
      }
      BuildPath();
      Path.push_back(start);
      result = escapeResult;
      escaped = true;
    }
    if (!escaped) {
      StartPoint = start;
      Path.ClearKeepingStorage();
      Path.push_back(start);
    }
  }
  std::reverse(Path.begin(), Path.end());
  return result;
}

} // namespace Qelvane::IA
