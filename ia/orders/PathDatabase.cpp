#include "ia/orders/PathDatabase.h"

#include "core/commandbuffers/DeferredFunctionCall.h"
#include "core/commandbuffers/SoftwareCommandBufferCompletionPort.h"
#include "core/commandbuffers/SoftwareCommandBufferSystem.h"
#include "core/platform/Thread.h"
#include "core/runtime/FastHashMap.h"
#include "ia/GameType.h"
#include "ia/groups/PathFinder.h"
#include "ia/movement/Path.h"

namespace Qelvane::IA {

TPathDatabase::TPathDatabase(IPathWorld &world, TTickSource tick, std::uint32_t slotsPerRow,
                             std::uint32_t rowCount)
    : World(world), Tick(std::move(tick)), Cache(slotsPerRow, rowCount) {}

TPathDatabaseKey TPathDatabase::MakeKey(float startX, float startY, float endX, float endY,
                                        std::int32_t mode) const {
  const TMapInfo *map = World.GetMapInfo();
  if (map == nullptr) {
    return TPathDatabaseKey{startX, startY, endX, endY, mode};
  }
  return MakePathDatabaseKey(startX, startY, endX, endY, mode, *map);
}

TStrategicPathHolder *TPathDatabase::Find(const TPathDatabaseKey &key) {
  return Cache.Find(key, Tick());
}

void TPathDatabase::Insert(const TPathDatabaseKey &key, TStrategicPathHolder *holder) {
  Cache.Store(key, holder, Tick());
}

void TPathDatabase::ComputeEntry(const TPathDatabaseKey &key, TIAStrategicPath **out) {
  const Vector2 start{key.fromX, key.fromY};
  const Vector2 end{key.toX, key.toY};
  TPathRequest request(start, end, nullptr, nullptr, kRoadWeight, 0.0f, key.kind,
                       IsKordane() ? kTacticalMovementKind : kOtherMovementKind, false, nullptr,
                       reinterpret_cast<const void *>(kSearchTag));
  TPath path;
  if (World.GetDefaultFinder().FindPath(request, path, World)) {
    if (path.IsEmpty()) {
      path.AddSegmentRaw(TSegmentPath(start, end));
    }
    auto *found = new TIAStrategicPath(path, 0);
    found->Thin(kThinTolerance);
    *out = found;
    return;
  }
  // No route: a short stub keeps the answer a real path, and caching it stops the opponent from
  // asking again for a route that does not exist.
  *out = new TIAStrategicPath(start.x, start.y, start.x + 1.0f, start.y + 1.0f);
}

void TPathDatabase::PrecomputeRequests(const TPathDatabaseRequest *requests, std::uint32_t count) {
  // Insertion order is the batch's order: the table is filled in it whatever the threads do.
  TFastHashMap<TPathDatabaseKey, TIAStrategicPath *, TPathDatabaseKeyHash, TPathDatabaseKeyEqual>
      pending;
  for (std::uint32_t i = 0; i < count; ++i) {
    const TPathDatabaseRequest &request = requests[i];
    const TPathDatabaseKey key =
        MakeKey(request.StartX, request.StartY, request.EndX, request.EndY, request.Mode);
    if (Find(key) != nullptr) {
      continue;
    }
    auto inserted = pending.FindOrInsert(key);
    if (inserted.Inserted) {
      inserted.Item->second = nullptr;
    }
  }
  if (pending.size() == 1) {
    ComputeEntry(pending.begin()->first, &pending.begin()->second);
  } else if (pending.size() > 1) {
    TSoftwareCommandBufferEvaluator *evaluator = GetSCBEvaluator(true);
    if (evaluator == nullptr) {
      // No command-buffer system (tools, tests): the searches run here, in order.
      for (auto &entry : pending) {
        ComputeEntry(entry.first, &entry.second);
      }
    } else {
      TSoftwareCommandBufferCompletionPort port(evaluator, Platform::CurrentThreadId(), kPortName,
                                                kPortWarningMs, true, false, nullptr);
      refptr<TSoftwareCommandBufferWritePort> writePort;
      port.Open(writePort, TSoftwareCommandBufferWritePort::ModeDispatch, kSearchPriority);
      for (auto &entry : pending) {
        writePort->PushCall(CreateDeferredMemberCall(kPortName, this, &TPathDatabase::ComputeEntry,
                                                     entry.first, &entry.second));
      }
      port.Close(writePort);
    }
  }
  for (auto &entry : pending) {
    const refptr<TStrategicPathHolder> holder(new TStrategicPathHolder(entry.second));
    Insert(entry.first, holder.Get());
  }
}

bool TPathDatabase::IsDirect(float startX, float startY, float endX, float endY) {
  const float dx = endX - startX;
  const float dy = endY - startY;
  return dx * dx + dy * dy <= kDirectPathSquared;
}

refptr<TStrategicPathHolder> TPathDatabase::FindOrCompute(float startX, float startY, float endX,
                                                          float endY, std::int32_t mode) {
  const TPathDatabaseKey key = MakeKey(startX, startY, endX, endY, mode);
  if (TStrategicPathHolder *cached = Find(key)) {
    return cached;
  }
  TIAStrategicPath *path = nullptr;
  ComputeEntry(key, &path);
  refptr<TStrategicPathHolder> holder(new TStrategicPathHolder(path));
  Insert(key, holder.Get());
  return holder;
}

void TPathDatabase::GetPath(TIAStrategicPath &out, float startX, float startY, float endX,
                            float endY, std::int32_t mode) {
  if (IsDirect(startX, startY, endX, endY)) {
    out = TIAStrategicPath(startX, startY, endX, endY);
    return;
  }
  const refptr<TStrategicPathHolder> holder = FindOrCompute(startX, startY, endX, endY, mode);
  out = *holder->GetPath();
}

void TPathDatabase::GetPathHandle(float startX, float startY, float endX, float endY,
                                  std::int32_t mode, refptr<TStrategicPathHolder> &handle) {
  if (IsDirect(startX, startY, endX, endY)) {
    handle = nullptr;
    return;
  }
  handle = FindOrCompute(startX, startY, endX, endY, mode);
}

float TPathDatabase::PathLength(float startX, float startY, float endX, float endY,
                                std::int32_t mode) {
  TIAStrategicPath path;
  GetPath(path, startX, startY, endX, endY, mode);
  return path.GetLength();
}

} // namespace Qelvane::IA
