// Short detours for a ground unit that cannot follow its path locally: a best-first search on a
// small hexagonal lattice laid along the line from the unit to a nearby goal, whose every step
// must pass the unit's own segment test, so that terrain zones, static polygons and other units
// are all respected. The collision world owns the one search object; the last result stays in it
// until the next search. Equal priorities leave the open list in push order, so every machine of
// a lockstep match finds the same path.
#pragma once

#include "core/math/QelVector.h"
#include "core/runtime/FastHashMap.h"
#include "core/runtime/Vector.h"
#include "ia/map/SearchHeap.h"

#include <cstdint>

namespace Qelvane::IA {

class TLandCollisionAgent;
class TLandVehicleCollisionWorld;

// Result codes of a search.
enum ELocalHexSearchResult : std::int32_t {
  kHexGoalReached = 0,
  kHexExhaustedWithProgress = 1,
  kHexExhaustedWithoutProgress = 2,
  kHexBudgetUsedWithProgress = 3,
  // Also: the start position is blocked.
  kHexBudgetUsedWithoutProgress = 4,
};

struct TLocalHexKeyHash {
  std::uint32_t operator()(const Int3 &key) const;
};
struct TLocalHexKeyEqual {
  bool operator()(const Int3 &a, const Int3 &b) const { return a == b; }
};

class TLocalHexPathSearch {
public:
  // Heuristic weight of every search: greedy enough to stay short, still admissible in practice.
  static constexpr float kHeuristicWeight = 1.3f;
  // A node closer than this to the goal (lattice units) reaches it.
  static constexpr float kGoalReach = 0.45f;
  // A neighbour centre within this of the goal becomes a stop node.
  static constexpr float kStopReach = 1.01f;
  // Cost of a free turn at a cell centre when long turns are allowed.
  static constexpr float kLongTurnCost = 3.5f;
  // Escape tries of a unit boxed in at its start.
  static constexpr std::int32_t kEscapeTries = 32;
  // Escape angle step (π/16) and the scale of the 16-bit seed into [0, π/16).
  static constexpr float kEscapeStep = 3.14159274f / 16.0f;
  static constexpr float kSeedScale = 2.996102e-6f;

  struct TNode {
    std::int32_t I;
    std::int32_t J;
    // −1 for a cell centre, 0 to 5 for the midpoint towards that neighbour.
    std::int32_t Direction;
    float Cost;
    float Distance;
    std::int32_t Parent;
    bool Stop;
    bool Closed;
  };

  explicit TLocalHexPathSearch(const TLandVehicleCollisionWorld &world) : World(world) {}

  // Searches from start to goal and leaves the path (start first) in GetPath; see the codes.
  std::int32_t Run(const Vector2 &start, const Vector2 &goal, const TLandCollisionAgent &agent,
                   std::uint32_t flags, float step, bool allowLongTurns, std::int32_t nodeBudget);
  // One search without the escape; closed counts the nodes expanded.
  std::int32_t Start(const Vector2 &start, const Vector2 &goal, const TLandCollisionAgent &agent,
                     std::uint32_t flags, float step, bool allowLongTurns, std::int32_t nodeBudget,
                     std::int32_t &closed);
  // Empties nodes, visited keys, open list and path.
  void Reset();

  const evector<Vector2> &GetPath() const { return Path; }
  const evector<TNode> &GetNodes() const { return Nodes; }
  std::int32_t GetGoalNode() const { return GoalNode; }
  std::int32_t GetBestNode() const { return BestNode; }
  float GetCellSize() const { return CellSize; }
  // Lattice points to world points.
  Vector2 CellToWorld(std::int32_t i, std::int32_t j) const;
  Vector2 EdgeToWorld(std::int32_t i, std::int32_t j, std::int32_t direction) const;
  // The escape seed angle of an agent word at a tick: CRC-32 low 16 bits × kSeedScale.
  static float SeedAngle(std::uint32_t agentWord, std::uint64_t tick);

private:
  struct TOpenKey {
    float Priority;
    std::uint32_t Sequence;
    bool operator<(const TOpenKey &other) const {
      return Priority < other.Priority || (Priority == other.Priority && Sequence < other.Sequence);
    }
  };
  struct TOpenValue {
    float Cost;
    std::int32_t Parent;
    std::int32_t Node;
  };

  static Vector2 LatticePoint(std::int32_t i, std::int32_t j, std::int32_t direction);
  Vector2 LatticeToWorld(const Vector2 &p) const;
  std::uint32_t StartFlags(const Vector2 &start) const;
  void PushNode(std::int32_t i, std::int32_t j, std::int32_t direction, bool stop, float cost,
                std::int32_t parent);
  std::int32_t Expand(std::int32_t nodeBudget, std::int32_t &closed);
  void ExpandNode(std::int32_t index);
  void BuildPath();

  const TLandVehicleCollisionWorld &World;
  TSearchHeap<TOpenKey, TOpenValue> Open;
  std::uint32_t Sequence = 0;
  evector<TNode> Nodes;
  TFastHashMap<Int3, std::int32_t, TLocalHexKeyHash, TLocalHexKeyEqual> Visited;
  std::int32_t GoalNode = -1;
  Vector2 Goal{0.0f, 0.0f};
  Vector2 LatticeGoal{0.0f, 0.0f};
  float Weight = kHeuristicWeight;
  Vector2 StartPoint{0.0f, 0.0f};
  std::uint32_t Flags = 31;
  bool AllowLongTurns = false;
  float Step = 0.0f;
  std::int32_t BestNode = -1;
  // Lattice to world: images of the lattice axes and the origin (identity until the first search).
  Vector2 AxisX{1.0f, 0.0f};
  Vector2 AxisY{0.0f, 1.0f};
  Vector2 Origin{0.0f, 0.0f};
  float CellSize = 1.0f;
  evector<Vector2> Path;
  const TLandCollisionAgent *Agent = nullptr;
};

} // namespace Qelvane::IA
