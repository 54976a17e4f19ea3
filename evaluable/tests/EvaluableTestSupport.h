// Shared fixtures of the expression tests: the services results need (the chunk allocator, the
// calling thread's stack-based allocator) and counted objects that record their destruction.
#pragma once

#include "application/tasks/Variabilities.h"
#include "core/memory/tests/ThreadLocalTestSupport.h"
#include "evaluable/ChunkAllocatorForEvaluableFunctionResult.h"
#include "evaluable/EvaluableMemory.h"
#include "reflection/rtti/RefCountable.h"
#include "reflection/rtti/RefCountableThreadSafe.h"

#include <gtest/gtest.h>

namespace Qelvane::Evaluable::TestSupport {

// A fresh chunk allocator per test; the expression memory count must come back to its start.
class ResultServicesTest : public Qelvane::TestSupport::ThreadLocalServicesTest {
protected:
  void SetUp() override {
    Qelvane::TestSupport::ThreadLocalServicesTest::SetUp();
    StartBytes = GetEvaluableMemoryBytes();
    TChunkAllocatorForEvaluableFunctionResult::Create();
  }
  void TearDown() override {
    EXPECT_EQ(TChunkAllocatorForEvaluableFunctionResult::Get().GetBytesInUse(), 0);
    TChunkAllocatorForEvaluableFunctionResult::Destroy();
    EXPECT_EQ(GetEvaluableMemoryBytes(), StartBytes);
  }

  std::int64_t StartBytes = 0;
};

// The result services and a block of variability levels of its own for each test.
class LevelsAndResultServicesTest : public ResultServicesTest {
protected:
  void SetUp() override {
    ResultServicesTest::SetUp();
    Levels = new TVariabilities();
  }
  void TearDown() override {
    delete Levels;
    ResultServicesTest::TearDown();
  }
  const TVariability *Level(TVariabilities::ELevel level) const { return Levels->Get(level); }

  TVariabilities *Levels = nullptr;
};

// Counted objects whose destructions are counted in a caller's variable.
class TTrackedThreadSafeObject : public RTTI::TRefCountableThreadSafeWithVirtualDestructor {
public:
  explicit TTrackedThreadSafeObject(int &destroyed) : Destroyed(destroyed) {}
  ~TTrackedThreadSafeObject() override { ++Destroyed; }

private:
  int &Destroyed;
};

class TTrackedObject : public RTTI::TRefCountableWithVirtualDestructor {
public:
  explicit TTrackedObject(int &destroyed) : Destroyed(destroyed) {}
  ~TTrackedObject() override { ++Destroyed; }

private:
  int &Destroyed;
};

} // namespace Qelvane::Evaluable::TestSupport
