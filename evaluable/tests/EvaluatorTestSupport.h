// Fixtures of the operator node tests: the block of levels with the result services, and leaves
// that answer set values (one, or one per element of a batch).
#pragma once

#include "evaluable/AbstractTypedEvaluable.h"
#include "evaluable/tests/EvaluableTestSupport.h"

#include <memory>
#include <vector>

namespace Qelvane::Evaluable::TestSupport {

// A leaf at a level answering values[i] for element i (the list repeated when shorter).
template <class T> class TValuesLeaf final : public TAparametricTypedEvaluable<T> {
public:
  TValuesLeaf(const TVariability *level, std::vector<T> values)
      : TAparametricTypedEvaluable<T>(level, false, false), Values(std::move(values)) {}

  void Evaluate(void *out, std::uint32_t count, TAbstractFunctionResult *,
                const TEvaluationContext &) const override {
    for (std::uint32_t i = 0; i < count; ++i) {
      static_cast<T *>(out)[i] = Values[i % Values.size()];
    }
  }

  // Test leaves are larger than the node size classes: they come from the heap.
  static void *operator new(std::size_t size) { return ::operator new(size); }
  static void operator delete(void *block) noexcept { ::operator delete(block); }

  std::vector<T> Values;
};

// A 16-byte aligned output array of n plain values, each set to fill, as batch callers supply.
template <class T> class TAlignedOutput {
public:
  TAlignedOutput(std::uint32_t n, T fill) : Count(n), Storage(n * sizeof(T) / 16 + 1) {
    for (std::uint32_t i = 0; i < n; ++i) {
      Data()[i] = fill;
    }
  }
  T *Data() { return reinterpret_cast<T *>(Storage.data()); }
  std::vector<T> Values() { return std::vector<T>(Data(), Data() + Count); }

private:
  std::uint32_t Count;
  std::vector<QelVector<float, 4>> Storage;
};

// Levels, result services and an evaluation context whose per-element levels hold BatchSize
// values; leaves made by the fixture live as long as the test.
class EvaluatorNodeTest : public ResultServicesTest {
protected:
  void SetUp() override {
    ResultServicesTest::SetUp();
    Levels = std::make_unique<TVariabilities>();
  }
  void TearDown() override {
    Leaves.clear();
    Levels.reset();
    ResultServicesTest::TearDown();
  }
  const TVariability *Level(TVariabilities::ELevel level) const { return Levels->Get(level); }
  // Sets the number of values of the "Spawner", "Particle" and "ParticleAlways" levels.
  void SetBatchSize(std::uint32_t n) {
    for (auto level :
         {TVariabilities::Spawner, TVariabilities::Particle, TVariabilities::ParticleAlways}) {
      Context.SetVariabilityState(level, 1, std::int32_t(n));
    }
  }
  // A one-value leaf at "Frame".
  template <class T> TAbstractTypedEvaluable *Single(T value) {
    return Keep(new TValuesLeaf<T>(Level(TVariabilities::Frame), {value}));
  }
  // A per-element leaf at "Particle".
  template <class T> TAbstractTypedEvaluable *Batch(std::vector<T> values) {
    return Keep(new TValuesLeaf<T>(Level(TVariabilities::Particle), std::move(values)));
  }
  TAbstractTypedEvaluable *Keep(TAbstractTypedEvaluable *leaf) {
    Leaves.emplace_back(leaf);
    return leaf;
  }

  std::unique_ptr<TVariabilities> Levels;
  std::vector<std::unique_ptr<TAbstractTypedEvaluable>> Leaves;
  TEvaluationContext Context;
};

} // namespace Qelvane::Evaluable::TestSupport
