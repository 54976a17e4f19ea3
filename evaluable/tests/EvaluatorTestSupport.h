// Fixtures of the operator node tests: the block of levels with the result services, and leaves
// that answer set values (one, or one per element of a batch; ValuesLeaf.h).
#pragma once

#include "evaluable/AbstractTypedEvaluable.h"
#include "evaluable/TypedBinaryEvaluableWithEvaluator.h"
#include "evaluable/TypedUnaryEvaluableWithEvaluator.h"
#include "evaluable/tests/EvaluableTestSupport.h"
#include "evaluable/tests/ValuesLeaf.h"

#include <cstring>
#include <memory>
#include <tuple>
#include <type_traits>
#include <vector>

namespace Qelvane::Evaluable::TestSupport {

// Byte-for-byte equality (signed zeros and NaN included).
template <class T> bool SameBits(const T &a, const T &b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// The record Describe writes for a node in call form: its text, script name, operand count and
// batch flag.
inline void ExpectCallDescription(const TAbstractTypedEvaluable &node, const char *text,
                                  const char *script, std::int32_t operands,
                                  std::uint8_t vectorised) {
  TTypedEvaluableDescription record;
  node.Describe(&record);
  EXPECT_STREQ(record.Text, text);
  EXPECT_STREQ(record.ScriptName, script);
  EXPECT_EQ(record.OperandCount, operands);
  EXPECT_EQ(record.Form, TTypedEvaluableDescription::FormCall);
  EXPECT_EQ(record.VectorisedBatch, vectorised) << text;
}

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
  // A leaf at any level whose evaluations the test reads.
  template <class T>
  TValuesLeaf<T> *Counting(TVariabilities::ELevel level, std::vector<T> values) {
    auto *leaf = new TValuesLeaf<T>(Level(level), std::move(values));
    Keep(leaf);
    return leaf;
  }
  // The n values a node writes.
  template <class T> std::vector<T> EvaluateValues(const TAbstractTypedEvaluable &node,
                                                   std::uint32_t n) {
    std::unique_ptr<T[]> out(new T[n]{});
    node.Evaluate(out.get(), n, nullptr, Context);
    return std::vector<T>(out.get(), out.get() + n);
  }
  const TVariability *Particle() const { return Level(TVariabilities::Particle); }

  // One value of unary policy E through its single-value node.
  template <class E> typename E::TResult RunUnarySingle(const typename E::TArgument &in) {
    TAbstractTypedEvaluable *child[] = {Single(in)};
    TTypedUnaryEvaluableWithEvaluator<E, 1> node(child, nullptr);
    typename E::TResult out{};
    node.Evaluate(&out, 1, nullptr, Context);
    return out;
  }
  // n values of unary policy E through its batch node over a per-element leaf cycling inputs.
  template <class E>
  std::vector<typename E::TResult> RunUnaryBatch(const std::vector<typename E::TArgument> &inputs,
                                                 std::uint32_t n) {
    SetBatchSize(n);
    TAbstractTypedEvaluable *child[] = {Batch(inputs)};
    TTypedUnaryEvaluableWithEvaluator<E, 0> node(child, nullptr);
    TAlignedOutput<typename E::TResult> out(n, {});
    node.Evaluate(out.Data(), n, nullptr, Context);
    return out.Values();
  }
  // Every case through the single-value node, the raw function and batches of 1, 3, 5 and 17
  // values (blocks, rounds and single values), cycling through the cases.
  template <class E>
  void ExpectUnaryOnEveryPath(
      const std::vector<std::pair<typename E::TArgument, typename E::TResult>> &cases) {
    using R = typename E::TResult;
    std::vector<typename E::TArgument> inputs;
    for (const auto &[in, expected] : cases) {
      inputs.push_back(in);
      EXPECT_TRUE(SameBits(RunUnarySingle<E>(in), expected)) << "single, case " << inputs.size();
      alignas(16) std::uint8_t buffer[32] = {};
      std::memcpy(buffer + 16, &in, sizeof in);
      const std::uint32_t offsets[] = {0, 16};
      TTypedUnaryEvaluableWithEvaluator<E, 1>::RawFunction(buffer, offsets, Context);
      EXPECT_TRUE(SameBits(*reinterpret_cast<R *>(buffer), expected)) << "raw";
    }
    for (std::uint32_t n : {1u, 3u, 5u, 17u}) {
      const std::vector<R> out = RunUnaryBatch<E>(inputs, n);
      for (std::uint32_t i = 0; i < n; ++i) {
        EXPECT_TRUE(SameBits(out[i], cases[i % cases.size()].second))
            << "batch of " << n << ", value " << i;
      }
    }
  }

  // One value of binary policy E through its single-value node.
  template <class E>
  typename E::TResult RunBinarySingle(const typename E::TFirst &a, const typename E::TSecond &b) {
    TAbstractTypedEvaluable *children[] = {Single(a), Single(b)};
    TTypedBinaryEvaluableWithEvaluator<E, 1> node(children, nullptr);
    typename E::TResult out{};
    node.Evaluate(&out, 1, nullptr, Context);
    return out;
  }
  // One value of binary policy E through its raw function, over operands in a frame of slots.
  template <class E>
  typename E::TResult RunBinaryRaw(const typename E::TFirst &a, const typename E::TSecond &b) {
    struct TSlots {
      typename E::TResult Out{};
      typename E::TFirst A;
      typename E::TSecond B;
    } slots{{}, a, b};
    const auto base = reinterpret_cast<std::uint8_t *>(&slots);
    const std::uint32_t offsets[] = {
        std::uint32_t(reinterpret_cast<std::uint8_t *>(&slots.Out) - base),
        std::uint32_t(reinterpret_cast<std::uint8_t *>(&slots.A) - base),
        std::uint32_t(reinterpret_cast<std::uint8_t *>(&slots.B) - base)};
    TTypedBinaryEvaluableWithEvaluator<E, 1>::RawFunction(base, offsets, Context);
    return slots.Out;
  }
  // n values of binary policy E through its batch node; an operand list of one value becomes a
  // one-value leaf, a longer one a per-element leaf cycling through it.
  template <class E>
  std::vector<typename E::TResult> RunBinaryBatch(const std::vector<typename E::TFirst> &a,
                                                  const std::vector<typename E::TSecond> &b,
                                                  std::uint32_t n) {
    SetBatchSize(n);
    TAbstractTypedEvaluable *children[] = {a.size() == 1 ? Single(a[0]) : Batch(a),
                                           b.size() == 1 ? Single(b[0]) : Batch(b)};
    TTypedBinaryEvaluableWithEvaluator<E, 0> node(children, nullptr);
    std::vector<typename E::TResult> values(n);
    if constexpr (std::is_trivially_copyable_v<typename E::TResult>) {
      TAlignedOutput<typename E::TResult> out(n, {});
      node.Evaluate(out.Data(), n, nullptr, Context);
      values = out.Values();
    } else {
      node.Evaluate(values.data(), n, nullptr, Context);
    }
    return values;
  }
  // Every case (a, b, expected) through the single-value node and the raw function, then batches
  // of 1, 7, 8, 9, 16, 17 and 37 values cycling through the cases with two per-element operands,
  // and with each operand of a case held as one value against the other repeated.
  template <class E>
  void ExpectBinaryOnEveryPath(
      const std::vector<std::tuple<typename E::TFirst, typename E::TSecond, typename E::TResult>>
          &cases) {
    std::vector<typename E::TFirst> as;
    std::vector<typename E::TSecond> bs;
    for (const auto &[a, b, expected] : cases) {
      as.push_back(a);
      bs.push_back(b);
      EXPECT_TRUE(SameBits(RunBinarySingle<E>(a, b), expected)) << "single, case " << as.size();
      EXPECT_TRUE(SameBits(RunBinaryRaw<E>(a, b), expected)) << "raw, case " << as.size();
    }
    if (as.size() == 1) {
      as.push_back(as[0]);
      bs.push_back(bs[0]);
    }
    for (std::uint32_t n : {1u, 7u, 8u, 9u, 16u, 17u, 37u}) {
      const auto out = RunBinaryBatch<E>(as, bs, n);
      for (std::uint32_t i = 0; i < n; ++i) {
        EXPECT_TRUE(SameBits(out[i], std::get<2>(cases[i % cases.size()])))
            << "batch of " << n << ", value " << i;
      }
    }
    for (std::uint32_t c = 0; c < cases.size(); ++c) {
      const auto &[a, b, expected] = cases[c];
      for (std::uint32_t n : {9u, 17u}) {
        const auto left = RunBinaryBatch<E>({a}, std::vector<typename E::TSecond>(2, b), n);
        const auto right = RunBinaryBatch<E>(std::vector<typename E::TFirst>(2, a), {b}, n);
        for (std::uint32_t i = 0; i < n; ++i) {
          EXPECT_TRUE(SameBits(left[i], expected)) << "case " << c << ", one-value first " << i;
          EXPECT_TRUE(SameBits(right[i], expected)) << "case " << c << ", one-value second " << i;
        }
      }
    }
  }

  std::unique_ptr<TVariabilities> Levels;
  std::vector<std::unique_ptr<TAbstractTypedEvaluable>> Leaves;
  TEvaluationContext Context;
};

} // namespace Qelvane::Evaluable::TestSupport
