#include "reflection/rtti/QelLoadedContext.h"
#include "core/commandbuffers/DeferredFunctionCall.h"
#include "core/commandbuffers/SoftwareCommandBufferWritePort.h"
#include "core/commandbuffers/TheadLocalSoftwareCommandBufferSystemData.h"
#include "core/platform/Thread.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/tests/ReflectionTestClasses.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace Qelvane::RTTI::ReflectionTest {
namespace {

TEST(QelLoadedContext, DeferredWorkOfThePostLoadHandlersHasRunWhenTheContextEnds) {
  std::vector<refptr<TTestDeferredLoad>> objects;
  for (int i = 0; i < 8; ++i) {
    objects.emplace_back(
        static_cast<TTestDeferredLoad *>(TTestDeferredLoad::StaticMetaClass()->CreateInstance()));
  }
  TSoftwareCommandBufferWritePort *before = GetCurrentWritePort();
  {
    TQelLoadedContext context;
    for (const refptr<TTestDeferredLoad> &object : objects) {
      object->CallQelLoaded(&context);
    }
    EXPECT_EQ(context.GetWritePort(), GetCurrentWritePort())
        << "the context's port is the thread's current one while it lives";
  }
  EXPECT_EQ(GetCurrentWritePort(), before);
  for (const refptr<TTestDeferredLoad> &object : objects) {
    EXPECT_TRUE(object->DeferredWorkDone.load());
    EXPECT_TRUE(object->IsQelLoaded());
  }
}

void CountAndPushAnother(std::atomic<int> *count, int depth) {
  Platform::Sleep(5);
  count->fetch_add(1);
  if (depth > 0) {
    GetCurrentWritePort()->PushCall(
        CreateDeferredCall("CountAndPushAnother", &CountAndPushAnother, count, depth - 1));
  }
}

TEST(QelLoadedContext, WorkPushedByDeferredCallsIsWaitedForToo) {
  std::atomic<int> count{0};
  {
    TQelLoadedContext context;
    context.GetWritePort()->PushCall(
        CreateDeferredCall("CountAndPushAnother", &CountAndPushAnother, &count, 3));
  }
  EXPECT_EQ(count.load(), 4);
}

} // namespace
} // namespace Qelvane::RTTI::ReflectionTest
