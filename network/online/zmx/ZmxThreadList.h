// The worker threads whose operations have ended (finished, timed out or killed) but which may
// still be running: the stub reaps the finished ones at every step, and at shut-down waits until
// every one has finished.
#pragma once

#include "network/online/zmx/BasicNetworkThread.h"

#include "core/runtime/Vector.h"

#include <memory>

namespace Qelvane::ZMX {

class TZmxThreadList {
public:
  // Polling period of the shut-down wait.
  static constexpr std::uint32_t kShutdownPollMilliseconds = 10;

  TZmxThreadList() = default;
  // Waits for the threads left.
  ~TZmxThreadList();
  TZmxThreadList(const TZmxThreadList &) = delete;
  TZmxThreadList &operator=(const TZmxThreadList &) = delete;

  // Takes the thread over.
  void Add(std::unique_ptr<TBasicNetworkThread> thread);
  // Deletes the threads that have finished running.
  void Reap();
  // Reaps every 10 ms until no thread is left.
  void WaitForAll();
  std::uint32_t GetCount() const { return Threads.size(); }

private:
  evector<std::unique_ptr<TBasicNetworkThread>> Threads;
};

} // namespace Qelvane::ZMX
