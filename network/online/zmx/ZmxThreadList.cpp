#include "network/online/zmx/ZmxThreadList.h"

#include "core/platform/Thread.h"

#include <algorithm>

namespace Qelvane::ZMX {

TZmxThreadList::~TZmxThreadList() {
  WaitForAll();
}

void TZmxThreadList::Add(std::unique_ptr<TBasicNetworkThread> thread) {
  if (thread != nullptr) {
    Threads.push_back(std::move(thread));
  }
}

void TZmxThreadList::Reap() {
  auto finished = std::remove_if(Threads.begin(), Threads.end(),
                                 [](const auto &thread) { return thread->IsFinished(); });
  for (auto it = finished; it != Threads.end(); ++it) {
    (*it)->Stop();
  }
  Threads.Erase(finished, Threads.end());
}

void TZmxThreadList::WaitForAll() {
  Reap();
  while (!Threads.empty()) {
    Platform::Sleep(kShutdownPollMilliseconds);
    Reap();
  }
}

} // namespace Qelvane::ZMX
