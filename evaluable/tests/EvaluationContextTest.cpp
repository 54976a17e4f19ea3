#include "evaluable/EvaluationContext.h"
#include "evaluable/EvaluableMemory.h"
#include "reflection/rtti/TypeCodes.h"

#include <gtest/gtest.h>

namespace Qelvane::Evaluable {
namespace {

class TContextTestAuxiliary : public RTTI::TClassWithVirtualDestructor {
public:
  explicit TContextTestAuxiliary(int &destroyed) : Destroyed(destroyed) {}
  ~TContextTestAuxiliary() override { ++Destroyed; }

private:
  int &Destroyed;
};

TEST(EvaluationContext, EntriesMoveToCountedHeapStoragePastThree) {
  const std::int64_t before = GetEvaluableMemoryBytes();
  {
    TEvaluationContext context;
    for (int i = 0; i < 3; ++i) {
      context.AddEntry(TQelString<char>("p") + TQelString<char>(std::to_string(i).c_str()),
                       RTTI::TypeCode::Int, nullptr);
    }
    EXPECT_FALSE(context.EntriesOnHeap());
    EXPECT_EQ(GetEvaluableMemoryBytes(), before);
  }
  EXPECT_EQ(GetEvaluableMemoryBytes(), before);
  {
    TEvaluationContext context;
    int object = 0;
    for (int i = 0; i < 4; ++i) {
      context.AddEntry(TQelString<char>("p") + TQelString<char>(std::to_string(i).c_str()),
                       RTTI::TypeCode::ClassWithoutVirtualDestructorPointer, &object);
    }
    EXPECT_TRUE(context.EntriesOnHeap());
    EXPECT_GT(GetEvaluableMemoryBytes(), before);
    const TEvaluationContextEntry *entry = context.FindEntry(TQelString<char>("p3"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetObject(), &object);
    EXPECT_EQ(context.FindEntry(TQelString<char>("p4")), nullptr);
  }
  EXPECT_EQ(GetEvaluableMemoryBytes(), before);
}

TEST(EvaluationContext, EntryGettersAnswerOnlyTheirPointerKinds) {
  int object = 0;
  struct Case {
    std::int32_t Code;
    bool Raw;
    bool Object;
  };
  const Case cases[] = {{36, true, false}, {9, false, true},  {21, false, true},
                        {22, false, true}, {23, false, true}, {27, false, true},
                        {35, false, true}, {2, false, false}, {28, false, false}};
  for (const Case &c : cases) {
    const TEvaluationContextEntry entry(TQelString<char>("e"), c.Code, &object);
    EXPECT_EQ(GetEntryRawPointer(entry), c.Raw ? &object : nullptr) << c.Code;
    EXPECT_EQ(GetEntryObjectPointer(entry), c.Object ? &object : nullptr) << c.Code;
  }
}

TEST(EvaluationContext, OwnsItsAuxiliaryAndResetsItsStamps) {
  int destroyed = 0;
  {
    TEvaluationContext context;
    context.SetAuxiliary(new TContextTestAuxiliary(destroyed));
    context.SetVariabilityState(5, 40, 64);
    ResetVariabilityStamps(context);
    for (std::uint32_t i = 0; i < TEvaluationContext::VariabilityCount; ++i) {
      EXPECT_EQ(context.GetStamp(i), 1);
      EXPECT_EQ(context.GetBatchSize(i), 1u);
    }
  }
  EXPECT_EQ(destroyed, 1);
}

TFourLaneRandomGenerator *ContextTestRandomState(TTimeServer *server) {
  return reinterpret_cast<TFourLaneRandomGenerator *>(server);
}

TEST(EvaluationContext, TimeServerHookGivesDefaultsAndMapsRandomStates) {
  auto *server = reinterpret_cast<TTimeServer *>(std::uintptr_t(0x1000));
  SetTimeServerHook(server, ContextTestRandomState);
  {
    TEvaluationContext context;
    EXPECT_EQ(context.GetTimeServer(), server);
    EXPECT_EQ(GetRandomState(context), reinterpret_cast<TFourLaneRandomGenerator *>(server));
  }
  ClearDefaultTimeServer();
  TEvaluationContext without;
  EXPECT_EQ(without.GetTimeServer(), nullptr);
  auto *given = reinterpret_cast<TTimeServer *>(std::uintptr_t(0x2000));
  TEvaluationContext with(given);
  EXPECT_EQ(GetRandomState(with), reinterpret_cast<TFourLaneRandomGenerator *>(given));
  SetTimeServerHook(nullptr, nullptr);
}

} // namespace
} // namespace Qelvane::Evaluable
