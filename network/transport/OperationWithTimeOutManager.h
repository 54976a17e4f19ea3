// The running operations with a time-out of the online client, by id, and the tick that drives
// them: at most every 100 ms each one either times out or is updated. Operations may launch, end
// or kill operations from inside a tick or a kill-all; those launched then wait and join at the
// end of the pass, and those ended then leave an empty entry that the pass skips and erases
// after. No thread of its own and no lock: the client's network thread does everything here.
#pragma once

#include "network/transport/MonotonicClock.h"

#include "core/runtime/Vector.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>

namespace Qelvane::Network {

class TOperationWithTimeOut;

class TOperationWithTimeOutManager {
public:
  // The shortest time between two ticks.
  static constexpr double kTickMilliseconds = 100.0;

  // Times come from the clock (the performance counter unless a test drives its own).
  explicit TOperationWithTimeOutManager(const IMonotonicClock &clock = PerformanceCounterClock());
  // Kills every operation, including those launched while it does so.
  ~TOperationWithTimeOutManager();
  TOperationWithTimeOutManager(const TOperationWithTimeOutManager &) = delete;
  TOperationWithTimeOutManager &operator=(const TOperationWithTimeOutManager &) = delete;

  // An id for a launch: counts up from 0, restarts at 0 instead of handing out -1, and skips ids
  // of operations still registered.
  std::int32_t NextId();
  // Where the id counter goes on from (tests take it to its wrap).
  void SetNextId(std::int32_t id) { NextIdValue = id; }
  // The registered operation with the id (running or launched during this pass); null for -1 or
  // an id not registered.
  TOperationWithTimeOut *Find(std::int32_t id) const;
  // Kills the operation registered under the id; nothing for an unknown or already ended id.
  void KillOperation(std::int32_t id);
  // Registers a launched operation (it waits for the end of the pass while one runs).
  void Add(TOperationWithTimeOut &operation);
  // Unregisters the operation (an entry emptied until the end of the pass while one runs).
  void Remove(std::int32_t id, TOperationWithTimeOut &operation);
  // Kills every running operation; asked during a pass, it runs once the pass has ended.
  void KillAll();
  // A tick, when more than 100 ms have passed since the last one (the first always ticks).
  void Update();

  // The clock's counter now, and its frequency for elapsed times.
  std::uint64_t Now() const { return Clock.Now(); }
  const IMonotonicClock &GetClock() const { return Clock; }
  // Registered operations (running and pending).
  std::size_t GetOperationCount() const;

private:
  void EraseRemoved();
  void JoinPending();

  const IMonotonicClock &Clock;
  evector<TOperationWithTimeOut *> Pending;
  std::map<std::int32_t, TOperationWithTimeOut *> Running;
  std::set<std::int32_t> RemovedIds;
  std::int32_t NextIdValue = 0;
  std::optional<std::uint64_t> LastTick;
  bool Iterating = false;
  bool KillAllRequested = false;
};

} // namespace Qelvane::Network
