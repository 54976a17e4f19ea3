// A fresh NDF object database, counter registry and pause manager for each test, so that names
// exported by one test never leak into the next.
#pragma once

#include "application/tasks/Counters.h"
#include "application/tasks/PauseLock.h"
#include "reflection/ndf/NdfDatabase.h"

#include <gtest/gtest.h>

namespace Qelvane::TasksTest {

class TasksFixture : public testing::Test {
protected:
  void SetUp() override {
    Database = new TNdfDatabase();
    Counters = new TCounters();
    CreatePauseManager();
  }
  void TearDown() override {
    DestroyPauseManager();
    delete Counters;
    delete Database;
  }

  TNdfDatabase *Database = nullptr;
  TCounters *Counters = nullptr;
};

} // namespace Qelvane::TasksTest
