#include "evaluable/TypedTable.h"
#include "evaluable/FxMapLoaderManager.h"
#include "evaluable/GlobalEvaluableCache.h"
#include "evaluable/StatificationException.h"
#include "evaluable/tests/EvaluatorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace Qelvane::Evaluable {
namespace {

class TypedTable : public TestSupport::EvaluatorNodeTest {
public:
  TAbstractTypedEvaluable *SingleLeaf(float key) { return Single(key); }
  TAbstractTypedEvaluable *BatchLeaf(const std::vector<float> &keys) { return Batch(keys); }
  const TEvaluationContext &GetContext() const { return Context; }
};

constexpr float TableTestValues[] = {0, 10, 20, 40};
constexpr float TableTestInfinity = std::numeric_limits<float>::infinity();

class TypedTableReads : public TypedTable {
public:
protected:
  // The value the table gives for one key, read through a one-value key node.
  float Read(bool interpolate, bool index, float key) {
    std::unique_ptr<TAbstractTypedEvaluable> table(
        CreateTypedFloatTable(Single(key), TableTestValues, 4, interpolate, index));
    float out = -1;
    table->Evaluate(&out, 1, nullptr, Context);
    return out;
  }
};

TEST_F(TypedTableReads, FloatTablesReadTheEntryBelowOrInterpolate) {
  struct TReadCase {
    bool Interpolate, Index;
    float Key, Expected;
  };
  const TReadCase cases[] = {
      // Normalised, interpolated: t = key * 3.
      {true, false, 0.5f, 15},
      {true, false, 1, 40},
      {true, false, 2, 40},
      {true, false, -3, 0},
      {true, false, TableTestInfinity, 40},
      // Normalised, entry below: i = trunc(key * 4).
      {false, false, 0.5f, 20},
      {false, false, 0.99f, 40},
      {false, false, 0.2f, 0},
      {false, false, TableTestInfinity, 40},
      {false, false, 1e30f, 40},
      // Index mode.
      {false, true, 2.7f, 20},
      {false, true, 9, 40},
      {true, true, 2.5f, 30},
      {true, true, 9, 40},
  };
  for (const TReadCase &c : cases) {
    EXPECT_FLOAT_EQ(Read(c.Interpolate, c.Index, c.Key), c.Expected)
        << c.Interpolate << c.Index << " key " << c.Key;
  }
}

TEST_F(TypedTable, ColourTablesInterpolateAllChannelsAndOutputThree) {
  // (255, 0, 0, 255) and (0, 0, 255, 0), scaled by 1/255.
  const QelVector<float, 4> colours[] = {{1, 0, 0, 1}, {0, 0, 1, 0}};
  std::unique_ptr<TAbstractTypedEvaluable> table(
      CreateTypedColorTable(Single(0.5f), colours, 2, true, false));
  EXPECT_EQ(table->GetValueType(), 11);
  QelVector<float, 3> out[2] = {{9, 9, 9}, {9, 9, 9}};
  table->Evaluate(out, 1, nullptr, Context);
  EXPECT_FLOAT_EQ(out[0].x, 0.5f);
  EXPECT_FLOAT_EQ(out[0].y, 0.0f);
  EXPECT_FLOAT_EQ(out[0].z, 0.5f);
  // Twelve bytes per value: the alpha channel never reaches the next value.
  EXPECT_EQ(out[1].x, 9.0f);
}

TEST_F(TypedTable, AOneEntryTableAnswersItsValueForEveryKeyButNaN) {
  const float only[] = {7};
  for (bool interpolate : {false, true}) {
    for (bool index : {false, true}) {
      for (float key : {-5.0f, 0.0f, 0.3f, 1.0f, 3.5f, TableTestInfinity}) {
        std::unique_ptr<TAbstractTypedEvaluable> table(
            CreateTypedFloatTable(Single(key), only, 1, interpolate, index));
        float out = 0;
        table->Evaluate(&out, 1, nullptr, Context);
        EXPECT_EQ(out, 7.0f) << interpolate << index << key;
      }
    }
  }
}

// A batch of keys read by a table, and each key read alone by a table of one-value key.
template <class R, class Make>
void TableBatchAgrees(TypedTable &test, const std::vector<float> &keys, Make make,
                      std::vector<R> &batch, std::vector<R> &alone) {
  std::unique_ptr<TAbstractTypedEvaluable> table(make(test.BatchLeaf(keys)));
  batch.assign(keys.size(), R{});
  table->Evaluate(batch.data(), std::uint32_t(keys.size()), nullptr, test.GetContext());
  alone.clear();
  for (float key : keys) {
    std::unique_ptr<TAbstractTypedEvaluable> single(make(test.SingleLeaf(key)));
    R out{};
    single->Evaluate(&out, 1, nullptr, test.GetContext());
    alone.push_back(out);
  }
}

TEST_F(TypedTable, ABatchOfSixAgreesWithOneKeyAtATime) {
  SetBatchSize(6);
  // Four keys go through the four-wide lookup, two through the single steps.
  const std::vector<float> keys = {0.1f, 0.35f, 0.6f, 0.95f, 0.5f, 0.77f};
  const QelVector<float, 3> vectors[] = {{0, 1, 2}, {10, 11, 12}, {20, 22, 24}};
  const QelVector<float, 4> colours[] = {{1, 0, 0, 1}, {0, 1, 0, 0}, {0, 0, 1, 0.5f}};
  for (bool interpolate : {false, true}) {
    std::vector<float> floatBatch, floatAlone;
    TableBatchAgrees<float>(
        *this, keys,
        [&](TAbstractTypedEvaluable *key) {
          return CreateTypedFloatTable(key, TableTestValues, 4, interpolate, false);
        },
        floatBatch, floatAlone);
    for (std::size_t i = 0; i < keys.size(); ++i) {
      EXPECT_NEAR(floatBatch[i], floatAlone[i], 1e-4f) << interpolate << " key " << keys[i];
    }
    for (bool colour : {false, true}) {
      std::vector<QelVector<float, 3>> batch, alone;
      TableBatchAgrees<QelVector<float, 3>>(
          *this, keys,
          [&](TAbstractTypedEvaluable *key) {
            return colour ? CreateTypedColorTable(key, colours, 3, interpolate, false)
                          : CreateTypedFloat3Table(key, vectors, 3, interpolate, false);
          },
          batch, alone);
      for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_NEAR(batch[i].x, alone[i].x, 1e-4f) << colour << interpolate << i;
        EXPECT_NEAR(batch[i].y, alone[i].y, 1e-4f) << colour << interpolate << i;
        EXPECT_NEAR(batch[i].z, alone[i].z, 1e-4f) << colour << interpolate << i;
      }
    }
  }
  // Expected values of the interpolated float table: t = key * 3 over (0, 10, 20, 40).
  std::vector<float> batch, alone;
  TableBatchAgrees<float>(
      *this, keys,
      [&](TAbstractTypedEvaluable *key) {
        return CreateTypedFloatTable(key, TableTestValues, 4, true, false);
      },
      batch, alone);
  const float expected[] = {3, 10.5f, 18, 37, 15, 26.2f};
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_NEAR(batch[i], expected[i], 1e-4f) << i;
  }
}

TEST_F(TypedTable, TablesAreNeverSharedAndCloneTheirEntries) {
  TFxMapLoaderManager manager;
  TGlobalEvaluableCache cache;
  TScopedLock lock(cache.GetLock());
  TAbstractTypedEvaluable *key = Single(0.5f);
  TAbstractTypedEvaluable *first =
      cache.Intern(CreateTypedFloatTable(key, TableTestValues, 4, true, false));
  TAbstractTypedEvaluable *second =
      cache.Intern(CreateTypedFloatTable(key, TableTestValues, 4, true, false));
  EXPECT_NE(first, second);
  EXPECT_EQ(cache.GetInternedCount(), 0u);
  EXPECT_FALSE(first->IsShareable());
  EXPECT_EQ(first->GetVariability(), key->GetVariability());
  std::unique_ptr<TAbstractTypedEvaluable> clone(first->Clone(nullptr));
  auto &copied = static_cast<TTypedTable<TGetValueFromTable_LinearInterpolation<float>> &>(*clone);
  EXPECT_EQ(copied.GetKey(), key);
  ASSERT_EQ(copied.GetEntries().size(), 4u);
  EXPECT_EQ(copied.GetEntries()[1].Value, 10.0f);
  EXPECT_EQ(copied.GetEntries()[1].Delta, 10.0f);
  EXPECT_EQ(copied.GetEntries()[3].Delta, 0.0f);
  delete first;
  delete second;
}

TEST_F(TypedTable, ATableWithoutValuesOrFloatKeyIsRefused) {
  EXPECT_THROW(CreateTypedFloatTable(Single(0.5f), TableTestValues, 0, true, false),
               EStatificationException);
  EXPECT_THROW(CreateTypedFloatTable(Single(std::int32_t(1)), TableTestValues, 4, true, false),
               EStatificationException);
  EXPECT_THROW(CreateTypedColorTable(nullptr, nullptr, 0, false, false), EStatificationException);
}

} // namespace
} // namespace Qelvane::Evaluable
