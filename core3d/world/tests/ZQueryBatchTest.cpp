#include "core/runtime/CoreExceptions.h"
#include "core3d/world/ZQueryBatchFixedSizeArrayFloat3.h"
#include "core3d/world/ZQueryBatchForIA.h"
#include "core3d/world/ZQueryBatchFromRawMemory.h"

#include <gtest/gtest.h>

namespace Qelvane::Core3dTest {
namespace {

Vector3 NumberedPoint(std::uint32_t i) {
  return Vector3{static_cast<float>(i), static_cast<float>(2 * i), static_cast<float>(i % 7)};
}

// Reads count points back and checks them against NumberedPoint with z + 1 (the "answer").
void ExpectAnsweredInOrder(TZQueryBatch &batch, std::uint32_t count) {
  batch.ResetReadCursor();
  for (std::uint32_t i = 0; i < count; ++i) {
    Vector4 point{};
    batch.GetNextPoint(point);
    const Vector3 added = NumberedPoint(i);
    ASSERT_EQ(point, (Vector4{added.x, added.y, added.z + 1, 1})) << i;
  }
  Vector4 past{};
  EXPECT_THROW(batch.GetNextPoint(past), EAssertionError) << "reading past the last point";
}

// What a floor does: writes through GetPoints and GetCount.
void AnswerBatch(TZQueryBatch &batch) {
  for (std::uint32_t i = 0; i < batch.GetCount(); ++i) {
    batch.GetPoints()[i].z += 1;
  }
}

TEST(ZQueryBatch, FixedFormsHoldTheirSizeAndNoMore) {
  TZQueryBatchFixedSizeArrayFloat3<4> four;
  for (std::uint32_t i = 0; i < 4; ++i) {
    four.AddPoint(NumberedPoint(i));
  }
  EXPECT_THROW(four.AddPoint(NumberedPoint(4)), EAssertionError);
  ASSERT_EQ(four.GetCount(), 4u);
  AnswerBatch(four);
  ExpectAnsweredInOrder(four, 4);
  ExpectAnsweredInOrder(four, 4);
  four.Clear();
  EXPECT_EQ(four.GetCount(), 0u);

  TZQueryBatchFixedSizeArrayFloat3<1> one;
  one.AddPoint(NumberedPoint(0));
  EXPECT_THROW(one.AddPoint(NumberedPoint(1)), EAssertionError);
  AnswerBatch(one);
  ExpectAnsweredInOrder(one, 1);
}

TEST(ZQueryBatch, VectorFormSpillsPastItsPlace) {
  TZQueryBatchForIA batch;
  for (std::uint32_t i = 0; i < TZQueryBatchForIA::InPlacePoints; ++i) {
    batch.AddPoint(NumberedPoint(i));
  }
  EXPECT_TRUE(batch.IsInPlace());
  for (std::uint32_t i = TZQueryBatchForIA::InPlacePoints; i < 1000; ++i) {
    batch.AddPoint(NumberedPoint(i));
  }
  EXPECT_FALSE(batch.IsInPlace());
  ASSERT_EQ(batch.GetCount(), 1000u);
  AnswerBatch(batch);
  EXPECT_FALSE(batch.IsReading());
  ExpectAnsweredInOrder(batch, 1000);
  EXPECT_TRUE(batch.IsReading());
  batch.EndBatch();
  EXPECT_FALSE(batch.IsReading());
  batch.ResetReadCursor();
  batch.Clear();
  EXPECT_FALSE(batch.IsReading());
  EXPECT_EQ(batch.GetCount(), 0u);
}

TEST(ZQueryBatch, RawMemoryFormOverTheCallersBlock) {
  Vector3 block[6] = {};
  TZQueryBatchFromRawMemory batch(block, 6, 0);
  for (std::uint32_t i = 0; i < 6; ++i) {
    batch.AddPoint(NumberedPoint(i));
  }
  EXPECT_THROW(batch.AddPoint(NumberedPoint(6)), EAssertionError);
  EXPECT_EQ(batch.GetPoints(), block);
  AnswerBatch(batch);
  EXPECT_EQ(block[5].z, NumberedPoint(5).z + 1) << "answers land in the caller's block";
  ExpectAnsweredInOrder(batch, 6);

  // A block the caller filled itself, counted whole from the start.
  Vector3 filled[3] = {NumberedPoint(0), NumberedPoint(1), NumberedPoint(2)};
  TZQueryBatchFromRawMemory full(filled, 3, 3);
  AnswerBatch(full);
  ExpectAnsweredInOrder(full, 3);
  // Another block: count and cursor stay.
  Vector3 larger[8] = {NumberedPoint(0), NumberedPoint(1), NumberedPoint(2)};
  full.SetBlock(larger, 8);
  EXPECT_EQ(full.GetCount(), 3u);
  full.AddPoint(NumberedPoint(3));
  EXPECT_EQ(larger[3], NumberedPoint(3));

  EXPECT_THROW(TZQueryBatchFromRawMemory(block, 2, 3), EAssertionError);
}

} // namespace
} // namespace Qelvane::Core3dTest
