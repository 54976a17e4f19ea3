#include "core/commandbuffers/DeferredCallStack.h"
#include "core/commandbuffers/DeferredFunctionCall.h"
#include "core/commandbuffers/tests/CommandBufferTestSupport.h"
#include "core/platform/DebugOutput.h"
#include "core/testsupport/DebugOutputCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Qelvane {
namespace {

// A counted object with a text and a list of deferred calls on itself.
class TTestClassForDeferredCall {
public:
  void SetText(const std::string &text) { Text = text; }
  void WriteText() const { Platform::WriteDebugOutput(Text + "\n"); }
  void WriteCharacter(unsigned index) const {
    Platform::WriteDebugOutput(std::string(1, Text[index]) + "\n");
  }
  void WriteCharacterTimes(unsigned index, int count) const {
    Platform::WriteDebugOutput(std::string(count, Text[index]) + "\n");
  }

  std::string Text;
  std::vector<TDeferredCallHolder> Calls;
};

TEST(DeferredCall, SelfCheckRunsMemberAndConstCallsInOrder) {
  TestSupport::DebugOutputCapture output;
  TTestClassForDeferredCall object;
  const TTestClassForDeferredCall *constObject = &object;
  object.Calls.push_back(CreateDeferredMemberCall(
      "Set", &object, &TTestClassForDeferredCall::SetText, std::string("hello")));
  object.Calls.push_back(
      CreateDeferredMemberCall("Write", &object, &TTestClassForDeferredCall::WriteText));
  object.Calls.push_back(CreateDeferredMemberCall(
      "Set", &object, &TTestClassForDeferredCall::SetText, std::string("world")));
  object.Calls.push_back(
      CreateDeferredMemberCall("Write", constObject, &TTestClassForDeferredCall::WriteText));
  object.Calls.push_back(CreateDeferredMemberCall("Char", constObject,
                                                  &TTestClassForDeferredCall::WriteCharacter, 1u));
  object.Calls.push_back(CreateDeferredMemberCall(
      "Chars", constObject, &TTestClassForDeferredCall::WriteCharacterTimes, 1u, 5));
  for (TDeferredCallHolder &call : object.Calls) {
    call->EvalNow(nullptr);
  }
  while (!object.Calls.empty()) {
    object.Calls.pop_back();
  }
  EXPECT_EQ(output.Text(), "hello\nworld\no\nooooo\n");
}

void AppendText(std::string *out, const std::string &text) {
  *out += text;
}

TEST(DeferredCall, ConstReferenceArgumentIsCopiedIntoTheCall) {
  std::string out;
  TDeferredCallHolder call;
  {
    std::string caller = "kept after the caller's string is gone";
    call = CreateDeferredCall("Append", &AppendText, &out, caller);
    caller.assign(caller.size(), 'x');
  }
  call->EvalNow(nullptr);
  EXPECT_EQ(out, "kept after the caller's string is gone");
}

void KeepShared(std::shared_ptr<int> *out, const std::shared_ptr<int> &value) {
  *out = value;
}

TEST(DeferredCall, CountedArgumentsLiveUntilTheCallIsDeleted) {
  auto value = std::make_shared<int>(7);
  std::shared_ptr<int> seen;
  TDeferredCallHolder call = CreateDeferredCall("Keep", &KeepShared, &seen, value);
  EXPECT_EQ(value.use_count(), 2);
  call->EvalNow(nullptr);
  EXPECT_EQ(value.use_count(), 3);
  call.reset();
  EXPECT_EQ(value.use_count(), 2);
}

int SumThirteen(int *out, int a, int b, int c, int d, int e, int f, int g, int h, int i, int j,
                int k, int l) {
  *out = a + b + c + d + e + f + g + h + i + j + k + l;
  return *out;
}

enum class ELevel { Low = 3, High = 9 };
void StoreLevel(ELevel *out, ELevel level) {
  *out = level;
}

TEST(DeferredCall, StoresUpToThirteenArgumentsScalarsAndEnumerations) {
  int sum = 0;
  TDeferredCallHolder call =
      CreateDeferredCall("Sum", &SumThirteen, &sum, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12);
  call->EvalNow(nullptr);
  EXPECT_EQ(sum, 78);
  ELevel level = ELevel::Low;
  CreateDeferredCall("Level", &StoreLevel, &level, ELevel::High)->EvalNow(nullptr);
  EXPECT_EQ(level, ELevel::High);
}

void Nothing() {}

TEST(DeferredCall, ComesFromTheRegionPoolOfItsRoundedSize) {
  using TCall =
      TDeferredFunctionCallWithParams<StorageStructForArity::storage_struct<>, void (*)()>;
  using TPool =
      TPoolAllocationRegionSegregated<PoolBlockSizeFor(sizeof(TCall)), TAbstractDeferredCall>;
  static_assert(PoolBlockSizeFor(sizeof(TCall)) % 16 == 0);
  TDeferredCallHolder first = CreateDeferredCall("Nothing", &Nothing);
  const std::int32_t live = TPool::GetInstance()->GetLiveCount();
  TDeferredCallHolder second = CreateDeferredCall("Nothing", &Nothing);
  EXPECT_EQ(TPool::GetInstance()->GetLiveCount(), live + 1);
  second.reset();
  EXPECT_EQ(TPool::GetInstance()->GetLiveCount(), live);
}

void CountLife(TestSupport::LifeCounter) {}

TEST(DeferredCall, DeletingACallDeletesItsWholeContinuationChain) {
  std::atomic<int> alive{0};
  TDeferredCallHolder head =
      CreateDeferredCall("Life", &CountLife, TestSupport::LifeCounter(&alive));
  for (int i = 0; i < 1000; ++i) {
    AppendContinuation(
        head.get(),
        CreateDeferredCall("Life", &CountLife, TestSupport::LifeCounter(&alive)).release());
  }
  EXPECT_EQ(alive.load(), 1001);
  head.reset();
  EXPECT_EQ(alive.load(), 0);
}

} // namespace
} // namespace Qelvane
