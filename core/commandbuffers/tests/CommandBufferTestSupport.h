// What the command-buffer tests share: the core services started once for the whole binary (the
// per-thread records need the thread-local storage), threads that run between the engine's thread
// hooks, a thread-safe event log, and small deferred calls that record what ran where.
#pragma once

#include "core/commandbuffers/DeferredFunctionCall.h"
#include "core/platform/Thread.h"
#include "core/runtime/ThreadHooks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Qelvane::TestSupport {

// Runs the body on a new engine thread and waits for it.
template <class Body> void RunOnEngineThread(Body &&body) {
  std::thread thread([&body] {
    QelCore_StartupThread();
    body();
    QelCore_CleanupThread();
  });
  thread.join();
}

// Events recorded by calls on any thread, in the order they happened.
class EventLog {
public:
  void Add(std::string event) {
    std::lock_guard<std::mutex> lock(Lock);
    Events.push_back(std::move(event));
  }
  std::vector<std::string> Get() const {
    std::lock_guard<std::mutex> lock(Lock);
    return Events;
  }
  // The thread each event was recorded on.
  void AddWithThread(std::string event) {
    std::lock_guard<std::mutex> lock(Lock);
    Events.push_back(std::move(event));
    Threads.push_back(Platform::CurrentThreadId());
  }
  std::vector<Platform::ThreadId> GetThreads() const {
    std::lock_guard<std::mutex> lock(Lock);
    return Threads;
  }

private:
  mutable std::mutex Lock;
  std::vector<std::string> Events;
  std::vector<Platform::ThreadId> Threads;
};

inline void RecordEvent(EventLog *log, std::string event) {
  log->AddWithThread(std::move(event));
}

// A call that records the event when it runs.
inline TDeferredCallHolder MakeRecordingCall(EventLog &log, const char *event) {
  return CreateDeferredCall("Record", &RecordEvent, &log, std::string(event));
}

// Counts live objects of a type whose destruction a test watches.
struct LifeCounter {
  explicit LifeCounter(std::atomic<int> *alive) : Alive(alive) { Alive->fetch_add(1); }
  LifeCounter(const LifeCounter &other) : Alive(other.Alive) { Alive->fetch_add(1); }
  ~LifeCounter() { Alive->fetch_sub(1); }
  std::atomic<int> *Alive;
};

} // namespace Qelvane::TestSupport
