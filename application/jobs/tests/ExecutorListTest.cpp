#include "application/jobs/ExecutorList.h"

#include "application/jobs/Executor.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace Qelvane {

namespace {

class TExecutorListProbe : public IExecutor {
public:
  TExecutorListProbe(char name, std::string &log) : Name(name), Log(log) {}
  void Execute() override {
    Log.push_back(Name);
    if (Action) {
      Action();
    }
  }
  char Name;
  std::string &Log;
  std::function<void()> Action;
};

} // namespace

TEST(ExecutorList, RemovalsAndAdditionsDuringAWalk) {
  std::string log;
  TExecutorList list;
  TExecutorListProbe a('a', log), b('b', log), c('c', log), d('d', log), late('x', log);
  TExecutorListProbe later('y', log);
  for (TExecutorListProbe *probe : {&a, &b, &c, &d}) {
    list.Add(probe);
  }
  a.Action = [&] {
    list.Remove(&c);
    list.Add(&late);
  };
  late.Action = [&] { list.Add(&later); };
  list.ExecuteAll();
  EXPECT_EQ(log, "abdxy");
  EXPECT_EQ(c.GetExecutorList(), nullptr);
  EXPECT_EQ(list.GetCount(), 5u);

  // An executor added and then removed in the same walk is not called.
  log.clear();
  a.Action = [&] {
    list.Add(&c);
    list.Remove(&c);
  };
  late.Action = nullptr;
  list.ExecuteAll();
  EXPECT_EQ(log.size(), 5u);
  EXPECT_EQ(log.find('c'), std::string::npos);

  // Destroying a registered executor unregisters it; Remove of a stranger answers false.
  {
    TExecutorListProbe temporary('t', log);
    list.Add(&temporary);
    EXPECT_EQ(list.GetCount(), 6u);
  }
  EXPECT_EQ(list.GetCount(), 5u);
  EXPECT_FALSE(list.Remove(&c));
  b.Unregister();
  EXPECT_EQ(list.GetCount(), 4u);
  list.Clear();
  EXPECT_EQ(list.GetCount(), 0u);
  EXPECT_EQ(a.GetExecutorList(), nullptr);
}

TEST(ExecutorList, SelfRemovalDuringAWalkClosesTheGaps) {
  std::string log;
  TExecutorList list;
  auto a = std::make_unique<TExecutorListProbe>('a', log);
  TExecutorListProbe b('b', log), c('c', log);
  list.Add(a.get());
  list.Add(&b);
  list.Add(&c);
  a->Action = [&] { a.reset(); };
  c.Action = [&] { c.Unregister(); };
  list.ExecuteAll();
  EXPECT_EQ(log, "abc");
  log.clear();
  list.ExecuteAll();
  EXPECT_EQ(log, "b");
  EXPECT_EQ(list.GetCount(), 1u);
}

} // namespace Qelvane
