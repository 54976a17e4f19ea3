// The computer opponent's store of strategic paths between coarse map positions. Requests are
// snapped to a coarse grid, so that nearby questions share one answer, and the answers are kept
// in a fixed-size cache that forgets the least recently used. A planner that knows its questions
// ahead hands them over as one batch: the missing answers are then searched in parallel on the
// command-buffer evaluators and stored in the batch's order, so the table never depends on which
// thread finished first.
#pragma once

#include "core/memory/RefPtr.h"
#include "ia/groups/IAStrategicPath.h"
#include "ia/orders/PathCache.h"
#include "ia/orders/PathDatabaseKey.h"
#include "ia/orders/StrategicPathHolder.h"

#include <cstdint>
#include <functional>

namespace Qelvane::IA {

class IPathWorld;

// One question of a batch: from start to end for the path mode.
struct TPathDatabaseRequest {
  float StartX = 0.0f;
  float StartY = 0.0f;
  float EndX = 0.0f;
  float EndY = 0.0f;
  std::int32_t Mode = 0;
};

class TPathDatabase {
public:
  // The table's size until the opponent's setup chooses one: enough rows for a large map's
  // cells and a few ends per start.
  static constexpr std::uint32_t kDefaultSlotsPerRow = 8;
  static constexpr std::uint32_t kDefaultRowCount = 256;
  // Points at most 26 units apart (squared) are joined by a straight path, never searched.
  static constexpr float kDirectPathSquared = 676.0f;
  // The tolerance paths are thinned with: a tenth of the snapping cell.
  static constexpr float kThinTolerance = 5200.0f;
  // How roads weigh in the searches the database runs.
  static constexpr float kRoadWeight = 0.5f;
  // The movement kind the searches run for, in the tactical family and in the other one.
  static constexpr std::int32_t kTacticalMovementKind = 3;
  static constexpr std::int32_t kOtherMovementKind = 1;
  // Tells the finders that the database asks (passed through to the searches unread).
  static constexpr std::uintptr_t kSearchTag = 2;
  // The completion port's name and its long-wait warning, in milliseconds.
  static constexpr const char *kPortName = "TPathDatabase::PrecomputeRequests";
  static constexpr std::uint32_t kPortWarningMs = 30000;
  // Evaluator priority level of the searches.
  static constexpr int kSearchPriority = 5;

  // The simulation's current tick, which stamps the cache's slots.
  using TTickSource = std::function<std::int32_t()>;

  TPathDatabase(IPathWorld &world, TTickSource tick,
                std::uint32_t slotsPerRow = kDefaultSlotsPerRow,
                std::uint32_t rowCount = kDefaultRowCount);
  TPathDatabase(const TPathDatabase &) = delete;
  TPathDatabase &operator=(const TPathDatabase &) = delete;

  // The snapped key of a request (unsnapped while the world has no map).
  TPathDatabaseKey MakeKey(float startX, float startY, float endX, float endY,
                           std::int32_t mode) const;
  // The cached answer under the key (its slot stamped), else null.
  TStrategicPathHolder *Find(const TPathDatabaseKey &key);
  // Stores the answer under the key, replacing the row's least recently used slot when full.
  void Insert(const TPathDatabaseKey &key, TStrategicPathHolder *holder);
  // Searches the key's path and writes a new, thinned strategic path to *out; a failed search
  // gives start → start + (1, 1). Reads only the world and the map: safe on evaluator threads.
  void ComputeEntry(const TPathDatabaseKey &key, TIAStrategicPath **out);
  // Answers a batch: cached keys and repeats are skipped, the rest searched (in parallel when
  // more than one) and stored in the batch's order. Returns when every search has finished.
  void PrecomputeRequests(const TPathDatabaseRequest *requests, std::uint32_t count);
  // out = the straight path for near points, else a copy of the cached (or computed and cached)
  // answer.
  void GetPath(TIAStrategicPath &out, float startX, float startY, float endX, float endY,
               std::int32_t mode);
  // handle = the cached (or computed and cached) answer; null for near points.
  void GetPathHandle(float startX, float startY, float endX, float endY, std::int32_t mode,
                     refptr<TStrategicPathHolder> &handle);
  // The length of the path GetPath gives.
  float PathLength(float startX, float startY, float endX, float endY, std::int32_t mode);

  const TPathCache &GetCache() const { return Cache; }
  // Drops every cached answer.
  void Flush() { Cache.Flush(); }

private:
  static bool IsDirect(float startX, float startY, float endX, float endY);
  // The cached answer of the request, computed and cached on a miss.
  refptr<TStrategicPathHolder> FindOrCompute(float startX, float startY, float endX, float endY,
                                             std::int32_t mode);

  IPathWorld &World;
  TTickSource Tick;
  TPathCache Cache;
};

} // namespace Qelvane::IA
