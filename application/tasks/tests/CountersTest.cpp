#include "application/tasks/Counter.h"
#include "application/tasks/SharablePauseLock.h"
#include "application/tasks/tests/TasksTestFixture.h"
#include "reflection/ndf/NdfName.h"

#include <string>
#include <vector>

namespace Qelvane::TasksTest {
namespace {

using CountersTest = TasksFixture;

refptr<TCounter> NewCounter(const char *name) {
  return refptr<TCounter>(new TCounter(TQelString<char>(name)));
}

TEST_F(CountersTest, ResolvesByNdfNameOnceCreatedAndLeavesWhenDestroyed) {
  EXPECT_EQ(FindCounter("@COUNTER/ParticleNew").Get(), nullptr);
  refptr<TCounter> counter = NewCounter("ParticleNew");
  EXPECT_EQ(FindCounter("@COUNTER/ParticleNew").Get(), counter.Get());
  EXPECT_EQ(Counters->Find("ParticleNew"), counter.Get());
  counter = nullptr;
  EXPECT_EQ(FindCounter("@COUNTER/ParticleNew").Get(), nullptr);
  EXPECT_EQ(Counters->Find("ParticleNew"), nullptr);
  EXPECT_EQ(Counters->GetCount(), 0u);
}

TEST_F(CountersTest, FindCounterRefusesAnotherClass) {
  refptr<TSharablePauseLock> lock(new TSharablePauseLock());
  Database->RegisterObject(TNdfName("@COUNTER/Lock"), lock.Get());
  EXPECT_EQ(FindCounter("@COUNTER/Lock").Get(), nullptr);
  EXPECT_EQ(FindCounter("@COUNTER").Get(), nullptr);
  EXPECT_EQ(FindCounter("@COUNTER/Missing").Get(), nullptr);
}

TEST_F(CountersTest, LookupResolvesOnceOnFirstUse) {
  refptr<TCounter> counter = NewCounter("ParticleDead");
  TCounterLookup lookup("@COUNTER/ParticleDead");
  EXPECT_EQ(lookup.Get(), counter.Get());
  TCounterLookup early("@COUNTER/SpatialDBDeployCount");
  EXPECT_EQ(early.Get(), nullptr);
  // Resolved once: a counter made later is not found through the same record.
  refptr<TCounter> late = NewCounter("SpatialDBDeployCount");
  EXPECT_EQ(early.Get(), nullptr);
}

TEST_F(CountersTest, PlainCounterClosesEachFrame) {
  refptr<TCounter> counter = NewCounter("ParticleNew");
  EXPECT_FALSE(counter->IsLiveUpdate());
  counter->Increment();
  counter->Increment();
  counter->Increment();
  EXPECT_EQ(counter->GetLast(), 0);
  counter->EndFrame();
  EXPECT_EQ(counter->GetLast(), 3);
  EXPECT_EQ(counter->GetTotal(), 3);
  EXPECT_EQ(counter->GetCurrent(), 0);
  counter->EndFrame();
  EXPECT_EQ(counter->GetLast(), 0);
  EXPECT_EQ(counter->GetTotal(), 3);
}

TEST_F(CountersTest, ObjectCounterShowsTheLiveCountAndTotalsItOnce) {
  refptr<TCounter> counter(new TObjectCounter("TriangleBags"));
  ASSERT_TRUE(counter->IsLiveUpdate());
  // Objects alive per frame: +3, then -1, then nothing.
  counter->Increment();
  counter->Increment();
  EXPECT_EQ(counter->GetLast(), 2);
  counter->Increment();
  EXPECT_EQ(counter->GetLast(), 3);
  counter->EndFrame();
  EXPECT_EQ(counter->GetTotal(), 3);
  counter->Decrement();
  EXPECT_EQ(counter->GetLast(), -1);
  counter->EndFrame();
  EXPECT_EQ(counter->GetTotal(), 2);
  counter->EndFrame();
  EXPECT_EQ(counter->GetTotal(), 2);
  EXPECT_EQ(counter->GetLast(), 0);
  refptr<TCounter> accumulation(new TAccumulationCounter("Accumulated"));
  EXPECT_TRUE(accumulation->IsLiveUpdate());
}

TEST_F(CountersTest, RegistryClosesEveryCounterInNameOrder) {
  refptr<TCounter> b = NewCounter("b");
  refptr<TCounter> c = NewCounter("c");
  refptr<TCounter> a = NewCounter("a");
  a->Increment();
  b->Increment();
  b->Increment();
  c->Decrement();
  std::vector<std::string> names;
  Counters->ForEach([&](TCounter &counter) { names.push_back(counter.GetName().c_str()); });
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));
  Counters->EndFrame();
  EXPECT_EQ(a->GetLast(), 1);
  EXPECT_EQ(b->GetLast(), 2);
  EXPECT_EQ(c->GetLast(), -1);
}

} // namespace
} // namespace Qelvane::TasksTest
