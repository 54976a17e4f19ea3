#include "ia/map/NavGraphSearch.h"

#include "ia/map/LayerGraph.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace Qelvane::IA {
namespace {

constexpr float kUnreachedCost = std::numeric_limits<float>::max();
constexpr std::uint16_t kNoSearchNode = MapInfoFormat::kNoNode;

float Distance(Vector2 a, Vector2 b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

} // namespace

std::uint32_t TNavGraphSearch::Key(float h, float g) {
  // Extended precision first, then toward zero, then the low 32 bits: the same on every x86-64.
  const long double sum = 10.0L * (static_cast<long double>(h) + static_cast<long double>(g));
  return static_cast<std::uint32_t>(static_cast<std::int64_t>(sum));
}

TNavGraphSearch::TNavGraphSearch(const TLayerGraph &graph, const TNavGraphSearchRequest &request)
    : Graph(graph), FromPoint(request.From), ToPoint(request.To), StartNode(request.StartNode),
      GoalNode(request.GoalNode), Mode(request.Mode),
      RoadFactor(request.Mode == kModeOffRoad ? 1.0f : 1.0f / (1.0f + request.RoadBonus)),
      NodeCount(graph.GetNodeCount()), Filter(request.Filter) {}

TNavGraphSearch::~TNavGraphSearch() = default;

bool TNavGraphSearch::IsForbidden(std::uint16_t node) const {
  return Filter != nullptr && node < Filter->size() && (*Filter)[node];
}

Vector2 TNavGraphSearch::PositionOf(std::uint16_t node) const {
  const TLayerNode &record = Graph.GetNode(node);
  return Vector2{record.X, record.Y};
}

TNavGraphSearch::TRecord *TNavGraphSearch::NewRecord() {
  const std::uint32_t chunkSize = ChunkCount == 0 ? 0 : kFirstChunk << (ChunkCount - 1);
  if (ChunkCount == 0 || UsedInChunk == chunkSize) {
    // 16 chunks from 256 on hold far more records than a graph has nodes (one record each).
    Chunks[ChunkCount] = std::make_unique<TRecord[]>(kFirstChunk << ChunkCount);
    ++ChunkCount;
    UsedInChunk = 0;
  }
  return &Chunks[ChunkCount - 1][UsedInChunk++];
}

TNavGraphSearch::TRecord *TNavGraphSearch::RecordOf(std::uint16_t node) {
  const std::uint32_t block = node / kBlockNodes;
  if (BlockInitialised[block] == 0) {
    std::memset(&RecordOfNode[block * kBlockNodes], 0, sizeof(TRecord *) * kBlockNodes);
    BlockInitialised[block] = 1;
  }
  TRecord *&slot = RecordOfNode[node];
  if (slot == nullptr) {
    slot = NewRecord();
    slot->Parent = 0;
    slot->Node = node;
    slot->G = kUnreachedCost;
    slot->H = node == GoalNode ? 0.0f : RoadFactor * Distance(PositionOf(node), ToPoint);
    ++RecordsCreated;
  }
  return slot;
}

void TNavGraphSearch::Relax(std::uint16_t node, const TRecord &from, Vector2 fromPoint,
                            bool applyRoadFactor, bool addPenalty) {
  // Off-road searches never touch road nodes (tested before the cost, which it does not need).
  if (Mode == kModeOffRoad && node >= Graph.GetRoadStart()) {
    return;
  }
  const Vector2 target = node == GoalNode ? ToPoint : PositionOf(node);
  float e = Distance(target, fromPoint);
  if (applyRoadFactor) {
    e *= RoadFactor;
  }
  if (addPenalty) {
    e += Penalty;
  }
  TRecord *record = RecordOf(node);
  if (record->IsClosed() || from.G + e >= record->G) {
    return;
  }
  record->G = from.G + e;
  record->Parent = reinterpret_cast<std::uintptr_t>(&from) | (record->Parent & 1u);
  Open.Push(Key(record->H, record->G), record);
}

void TNavGraphSearch::Expand(TRecord &record) {
  const std::uint16_t node = record.Node;
  const Vector2 from = node == StartNode ? FromPoint : PositionOf(node);
  if (node < Graph.GetRoadStart()) {
    for (const std::uint16_t neighbour : Graph.GetNeighbours(node)) {
      Relax(neighbour, record, from, false, false);
      for (const std::uint16_t road : Graph.GetRoadLinks(neighbour)) {
        Relax(road, record, from, false, true);
      }
    }
    for (const std::uint16_t road : Graph.GetRoadLinks(node)) {
      Relax(road, record, from, false, true);
    }
    return;
  }
  for (const std::uint16_t neighbour : Graph.GetNeighbours(node)) {
    Relax(neighbour, record, from, true, false);
  }
  const std::uint16_t circle = Graph.GetJoinedCircle(node);
  if (circle != kNoSearchNode) {
    Relax(circle, record, from, false, false);
    for (const std::uint16_t neighbour : Graph.GetNeighbours(circle)) {
      Relax(neighbour, record, from, false, true);
    }
  }
}

bool TNavGraphSearch::Run(evector<std::uint16_t> &out) {
  out.Clear();
  if (StartNode >= NodeCount || GoalNode >= NodeCount || IsForbidden(StartNode) ||
      IsForbidden(GoalNode)) {
    return false;
  }
  if (StartNode == GoalNode) {
    out.push_back(StartNode);
    return true;
  }
  const std::uint32_t blocks = (NodeCount + kBlockNodes - 1) / kBlockNodes;
  BlockInitialised = std::make_unique<std::uint8_t[]>(blocks);
  RecordOfNode = std::make_unique_for_overwrite<TRecord *[]>(blocks * kBlockNodes);
  Open.Reserve(kInitialOpen);
  if (Mode == kModeOffRoad && StartNode >= Graph.GetRoadStart()) {
    return false;
  }
  TRecord *start = RecordOf(StartNode);
  start->G = 0.0f;
  start->Parent = 0;
  Open.Push(Key(start->H, 0.0f), start);
  for (;;) {
    TRecord *record = nullptr;
    while (!Open.IsEmpty()) {
      TRecord *candidate = Open.Pop().V;
      if (!candidate->IsClosed()) {
        record = candidate;
        break;
      }
    }
    if (record == nullptr) {
      return false;
    }
    record->Parent |= 1u;
    ++Expansions;
    if (IsForbidden(record->Node)) {
      continue;
    }
    if (record->Node == GoalNode) {
      std::uint32_t length = 0;
      for (const TRecord *r = record; r != nullptr; r = r->GetParent()) {
        ++length;
      }
      out.Resize(length);
      for (const TRecord *r = record; r != nullptr; r = r->GetParent()) {
        out[--length] = r->Node;
      }
      return true;
    }
    Expand(*record);
  }
}

float TNavGraphSearch::GetCostOf(std::uint16_t node) const {
  if (!WasReached(node)) {
    return kUnreachedCost;
  }
  return RecordOfNode[node]->G;
}

bool TNavGraphSearch::WasReached(std::uint16_t node) const {
  return RecordOfNode != nullptr && node < NodeCount &&
         BlockInitialised[node / kBlockNodes] != 0 && RecordOfNode[node] != nullptr;
}

} // namespace Qelvane::IA
