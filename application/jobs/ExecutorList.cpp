#include "application/jobs/ExecutorList.h"

#include "application/jobs/Executor.h"

#include <algorithm>
#include <utility>

namespace Qelvane {

IExecutor::~IExecutor() {
  Unregister();
}

void IExecutor::Unregister() {
  if (ExecutorList != nullptr) {
    ExecutorList->Remove(this);
  }
}

TExecutorList::~TExecutorList() {
  Clear();
}

void TExecutorList::Add(IExecutor *executor) {
  executor->ExecutorList = this;
  (Walking ? AddedWhileWalking : Executors).push_back(executor);
}

namespace {

// Takes the slot out by moving the last entry into it.
void ExecutorListRemoveAt(std::vector<IExecutor *> &executors,
                          std::vector<IExecutor *>::iterator slot) {
  *slot = executors.back();
  executors.pop_back();
}

} // namespace

bool TExecutorList::Remove(IExecutor *executor) {
  executor->ExecutorList = nullptr;
  const auto slot = std::find(Executors.begin(), Executors.end(), executor);
  if (slot != Executors.end()) {
    if (Walking) {
      *slot = nullptr;
      ++EmptiedSlots;
    } else {
      ExecutorListRemoveAt(Executors, slot);
    }
    return true;
  }
  if (Walking) {
    const auto added = std::find(AddedWhileWalking.begin(), AddedWhileWalking.end(), executor);
    if (added != AddedWhileWalking.end()) {
      ExecutorListRemoveAt(AddedWhileWalking, added);
      return true;
    }
  }
  return false;
}

void TExecutorList::ExecuteAll() {
  Walking = true;
  const std::size_t count = Executors.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (i + 1 < count && Executors[i + 1] != nullptr) {
      __builtin_prefetch(Executors[i + 1]);
    }
    if (IExecutor *executor = Executors[i]) {
      executor->Execute();
    }
  }
  while (!AddedWhileWalking.empty()) {
    const std::size_t first = Executors.size();
    Executors.insert(Executors.end(), AddedWhileWalking.begin(), AddedWhileWalking.end());
    AddedWhileWalking.clear();
    // Read the array itself: an executor removed since it was added has an empty slot there.
    const std::size_t end = Executors.size();
    for (std::size_t i = first; i < end; ++i) {
      if (IExecutor *executor = Executors[i]) {
        executor->Execute();
      }
    }
  }
  Walking = false;
  if (EmptiedSlots != 0) {
    CloseGaps();
  }
}

void TExecutorList::CloseGaps() {
  for (std::size_t i = 0; i < Executors.size(); ++i) {
    while (!Executors.empty() && Executors.back() == nullptr) {
      Executors.pop_back();
    }
    if (i < Executors.size() && Executors[i] == nullptr) {
      Executors[i] = Executors.back();
      Executors.pop_back();
    }
  }
  EmptiedSlots = 0;
}

void TExecutorList::Clear() {
  while (!Executors.empty()) {
    IExecutor *executor = Executors.back();
    Executors.pop_back();
    if (executor != nullptr) {
      executor->ExecutorList = nullptr;
    }
  }
  for (IExecutor *executor : AddedWhileWalking) {
    executor->ExecutorList = nullptr;
  }
  AddedWhileWalking.clear();
  Executors.shrink_to_fit();
  AddedWhileWalking.shrink_to_fit();
  EmptiedSlots = 0;
}

std::size_t TExecutorList::GetCount() const {
  return static_cast<std::size_t>(
      std::count_if(Executors.begin(), Executors.end(), [](IExecutor *e) { return e != nullptr; }));
}

} // namespace Qelvane
