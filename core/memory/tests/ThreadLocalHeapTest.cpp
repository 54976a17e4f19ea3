#include "core/memory/ThreadLocalHeap.h"
#include "core/memory/Heap.h"
#include "core/memory/tests/ThreadLocalTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace Qelvane {
namespace {

using ThreadLocalHeap = TestSupport::ThreadLocalServicesTest;

TEST_F(ThreadLocalHeap, OneHeapPerThread) {
  THeap *mine = GetThreadLocalHeap();
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(GetThreadLocalHeap(), mine);
  THeap *other = nullptr;
  TestSupport::RunOnRegisteredThread([&] {
    other = GetThreadLocalHeap();
    EXPECT_EQ(GetThreadLocalHeap(), other);
  });
  EXPECT_NE(other, nullptr);
  EXPECT_NE(other, mine);
}

TEST_F(ThreadLocalHeap, ContainersOnTheThreadAllocatorUseTheThreadsHeap) {
  TestSupport::RunOnRegisteredThread([] {
    THeap *heap = GetThreadLocalHeap();
    const std::int32_t before = heap->LiveCount();
    {
      std::vector<int, thread_local_allocator<int>> values(100, 7);
      EXPECT_EQ(heap->LiveCount(), before + 1);
      values.resize(1000);
    }
    EXPECT_EQ(heap->LiveCount(), before);
  });
}

} // namespace
} // namespace Qelvane
