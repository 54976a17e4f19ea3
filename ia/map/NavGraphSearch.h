// The A* search of a layer graph that ground paths come from: circles and road nodes, with a road
// bonus that makes road travel cheaper and a mode that keeps the search off the road network. Its
// node sequence feeds the deterministic simulation, so keys are integers computed in extended
// precision and the open heap follows one fixed discipline on equal keys. One search per request,
// made on the finder's stack.
#pragma once

#include "core/math/QelVector.h"
#include "core/runtime/Vector.h"
#include "ia/map/SearchHeap.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Qelvane::IA {

class TLayerGraph;

// The fields of a path request the search reads.
struct TNavGraphSearchRequest {
  Vector2 From{0.0f, 0.0f};
  Vector2 To{0.0f, 0.0f};
  // Resolved from the two points by the caller; kNoNode when none.
  std::uint16_t StartNode = 65535;
  std::uint16_t GoalNode = 65535;
  float RoadBonus = 0.0f;
  // kModeOffRoad keeps the search off road nodes.
  std::int32_t Mode = 0;
  // A set bit forbids the node; null: none.
  const std::vector<bool> *Filter = nullptr;
};

class TNavGraphSearch {
public:
  static constexpr std::int32_t kModeOffRoad = 1;
  // Records come in up to 16 chunks, the first of 256, each further one twice as large, so they
  // never move.
  static constexpr std::uint32_t kFirstChunk = 256;
  static constexpr std::uint32_t kMaxChunks = 16;
  // Nodes whose record pointers are zeroed together on first touch.
  static constexpr std::uint32_t kBlockNodes = 16;
  static constexpr std::uint32_t kInitialOpen = 64;

  TNavGraphSearch(const TLayerGraph &graph, const TNavGraphSearchRequest &request);
  TNavGraphSearch(const TNavGraphSearch &) = delete;
  TNavGraphSearch &operator=(const TNavGraphSearch &) = delete;
  ~TNavGraphSearch();

  // Runs the search once. True with the node indices from start to goal in out.
  bool Run(evector<std::uint16_t> &out);

  std::uint32_t GetRecordsCreated() const { return RecordsCreated; }
  std::uint32_t GetExpansions() const { return Expansions; }
  float GetRoadFactor() const { return RoadFactor; }
  // The cost from the start of a reached node; the largest float when not reached.
  float GetCostOf(std::uint16_t node) const;
  // True when the node has a record (it was reached).
  bool WasReached(std::uint16_t node) const;

  // The heap key of a cost: trunc(10 x (h + g)) in extended precision, as 32 bits.
  static std::uint32_t Key(float h, float g);

private:
  struct TRecord {
    // The predecessor's record with bit 0 the Closed flag.
    std::uintptr_t Parent;
    std::uint16_t Node;
    float G;
    float H;
    TRecord *GetParent() const { return reinterpret_cast<TRecord *>(Parent & ~std::uintptr_t(1)); }
    bool IsClosed() const { return (Parent & 1u) != 0; }
  };

  TRecord *RecordOf(std::uint16_t node);
  TRecord *NewRecord();
  void Relax(std::uint16_t node, const TRecord &from, Vector2 fromPoint, bool applyRoadFactor,
             bool addPenalty);
  void Expand(TRecord &record);
  bool IsForbidden(std::uint16_t node) const;
  Vector2 PositionOf(std::uint16_t node) const;

  std::unique_ptr<TRecord[]> Chunks[kMaxChunks];
  std::uint32_t ChunkCount = 0;
  std::uint32_t UsedInChunk = 0;
  const TLayerGraph &Graph;
  std::unique_ptr<TRecord *[]> RecordOfNode;
  std::unique_ptr<std::uint8_t[]> BlockInitialised;
  TSearchHeap<std::uint32_t, TRecord *> Open;
  Vector2 FromPoint;
  Vector2 ToPoint;
  std::uint16_t StartNode;
  std::uint16_t GoalNode;
  std::uint32_t RecordsCreated = 0;
  std::uint32_t Expansions = 0;
  std::int32_t Mode;
  float RoadFactor;
  float Penalty = 0.0f;
  std::uint32_t NodeCount;
  const std::vector<bool> *Filter;
};

} // namespace Qelvane::IA
