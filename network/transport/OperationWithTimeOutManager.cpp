#include "network/transport/OperationWithTimeOutManager.h"

#include "network/transport/OperationWithTimeOut.h"

#include <algorithm>

namespace Qelvane::Network {

TOperationWithTimeOutManager::TOperationWithTimeOutManager(const IMonotonicClock &clock)
    : Clock(clock) {}

TOperationWithTimeOutManager::~TOperationWithTimeOutManager() {
  // An operation killed here may launch the next step of its exchange: that one is killed too.
  do {
    JoinPending();
    KillAll();
  } while (!Running.empty() || !Pending.empty());
}

std::int32_t TOperationWithTimeOutManager::NextId() {
  for (;;) {
    if (NextIdValue == TOperationWithTimeOut::kNoOperation) {
      NextIdValue = 0;
    }
    const std::int32_t id = NextIdValue;
    NextIdValue = static_cast<std::int32_t>(static_cast<std::uint32_t>(NextIdValue) + 1);
    if (Running.count(id) == 0 && Find(id) == nullptr) {
      return id;
    }
  }
}

TOperationWithTimeOut *TOperationWithTimeOutManager::Find(std::int32_t id) const {
  if (id == TOperationWithTimeOut::kNoOperation) {
    return nullptr;
  }
  if (auto found = Running.find(id); found != Running.end() && found->second != nullptr) {
    return found->second;
  }
  for (TOperationWithTimeOut *operation : Pending) {
    if (operation->GetId() == id) {
      return operation;
    }
  }
  return nullptr;
}

void TOperationWithTimeOutManager::KillOperation(std::int32_t id) {
  if (TOperationWithTimeOut *operation = Find(id)) {
    operation->Kill();
  }
}

void TOperationWithTimeOutManager::Add(TOperationWithTimeOut &operation) {
  if (Iterating) {
    Pending.push_back(&operation);
  } else {
    Running[operation.GetId()] = &operation;
  }
}

void TOperationWithTimeOutManager::Remove(std::int32_t id, TOperationWithTimeOut &operation) {
  auto pending = std::find(Pending.begin(), Pending.end(), &operation);
  if (pending != Pending.end()) {
    Pending.Erase(pending, pending + 1);
    return;
  }
  auto found = Running.find(id);
  // Only the operation's own entry: an operation never launched owns none.
  if (found == Running.end() || found->second != &operation) {
    return;
  }
  if (Iterating) {
    found->second = nullptr;
    RemovedIds.insert(id);
  } else {
    Running.erase(found);
  }
}

void TOperationWithTimeOutManager::EraseRemoved() {
  for (std::int32_t id : RemovedIds) {
    if (auto found = Running.find(id); found != Running.end() && found->second == nullptr) {
      Running.erase(found);
    }
  }
  RemovedIds.clear();
}

void TOperationWithTimeOutManager::JoinPending() {
  for (TOperationWithTimeOut *operation : Pending) {
    Running[operation->GetId()] = operation;
  }
  Pending.ClearKeepingStorage();
}

void TOperationWithTimeOutManager::KillAll() {
  if (Iterating) {
    KillAllRequested = true;
    return;
  }
  Iterating = true;
  for (auto &[id, operation] : Running) {
    if (operation != nullptr) {
      operation->Kill();
    }
  }
  Iterating = false;
  EraseRemoved();
  KillAllRequested = false;
}

void TOperationWithTimeOutManager::Update() {
  const std::uint64_t now = Clock.Now();
  if (LastTick && ElapsedMilliseconds(Clock, *LastTick, now) <= kTickMilliseconds) {
    return;
  }
  LastTick = now;
  Iterating = true;
  for (auto &[id, operation] : Running) {
    if (KillAllRequested) {
      break;
    }
    if (operation != nullptr && RemovedIds.count(id) == 0 && !operation->CheckTimeOut(now)) {
      operation->Update();
    }
  }
  Iterating = false;
  EraseRemoved();
  JoinPending();
  if (KillAllRequested) {
    KillAll();
  }
}

std::size_t TOperationWithTimeOutManager::GetOperationCount() const {
  return Running.size() + Pending.size();
}

} // namespace Qelvane::Network
