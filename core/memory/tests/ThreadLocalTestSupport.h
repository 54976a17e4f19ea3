// What the tests of the per-thread services need from the core start-up: the thread-local storage
// manager with the calling thread registered, the heap slot, the scratch allocator's slot and its
// spare chunk; and threads that run between the per-thread start and end calls.
#pragma once

#include "core/memory/StackBasedAllocator.h"
#include "core/memory/ThreadLocalHeap.h"
#include "core/runtime/ThreadLocalStorageManager.h"

#include <gtest/gtest.h>

#include <thread>
#include <utility>

namespace Qelvane::TestSupport {

// Brings the per-thread services up as the core start-up does (again: nothing changes).
inline void StartThreadLocalServices() {
  RegisterThreadLocalHeapSlot();
  RegisterStackBasedAllocatorSlot();
  TThreadLocalStorageManager::Get().RegisterCurrentThread();
}

// Runs the body on a new thread registered for its duration, and waits for it.
template <class Body> void RunOnRegisteredThread(Body &&body) {
  std::thread thread([&body] {
    TThreadLocalStorageManager::Get().RegisterCurrentThread();
    body();
    TThreadLocalStorageManager::Get().UnregisterCurrentThread();
  });
  thread.join();
}

// Test fixture that starts the per-thread services.
class ThreadLocalServicesTest : public ::testing::Test {
protected:
  void SetUp() override { StartThreadLocalServices(); }
};

} // namespace Qelvane::TestSupport
