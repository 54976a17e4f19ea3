#include "core/runtime/TimeBase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Qelvane {
namespace {

TEST(TimeBase, ElapsedTimeIsZeroWhenTheEndIsBeforeTheStart) {
  EXPECT_EQ(ElapsedSeconds(1000, 999), 0.0);
  EXPECT_EQ(ElapsedMilliseconds(5, -5), 0.0);
  EXPECT_EQ(ElapsedMicroseconds(INT64_MAX, INT64_MIN), 0.0);
  const std::int64_t oneSecond = SecondsToTicks(1.0);
  EXPECT_DOUBLE_EQ(ElapsedSeconds(100, 100 + oneSecond), 1.0);
  EXPECT_DOUBLE_EQ(ElapsedMilliseconds(0, oneSecond / 4), 250.0);
  EXPECT_DOUBLE_EQ(ElapsedMicroseconds(0, oneSecond / 1000), 1000.0);
}

TEST(TimeBase, ConversionsFollowTheFrequency) {
  const double frequency = PerformanceFrequency();
  EXPECT_DOUBLE_EQ(SecondsPerTick() * frequency, 1.0);
  EXPECT_DOUBLE_EQ(TicksToSeconds(static_cast<std::int64_t>(frequency) * 3), 3.0);
  EXPECT_DOUBLE_EQ(TicksToMilliseconds(static_cast<std::int64_t>(frequency) / 2), 500.0);
  // Truncated toward zero, clamped to the 64-bit range, 0 for NaN.
  EXPECT_EQ(SecondsToTicks(1.5), static_cast<std::int64_t>(frequency * 1.5));
  EXPECT_EQ(SecondsToTicks(-2.5), -static_cast<std::int64_t>(frequency * 2.5));
  EXPECT_EQ(SecondsToTicks(1e300), INT64_MAX);
  EXPECT_EQ(SecondsToTicks(-1e300), INT64_MIN);
  EXPECT_EQ(SecondsToTicks(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(TimeBase, CounterAdvancesAndCyclesAreMeasured) {
  std::int64_t stored = 0;
  const std::int64_t first = GetPerformanceCounter(&stored);
  EXPECT_EQ(stored, first);
  EXPECT_GE(GetPerformanceCounter(), first);
  const double period = MeasureCyclePeriod();
  // Some processor between 100 MHz and 100 GHz.
  EXPECT_GT(period, 1e-11);
  EXPECT_LT(period, 1e-8);
  RemeasureCyclePeriod();
  EXPECT_GT(SecondsPerCycle(), 1e-11);
}

} // namespace
} // namespace Qelvane
