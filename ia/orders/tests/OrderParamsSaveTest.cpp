// The order parameter block's saved form: thirteen bytes in a fixed order, the count left out.
#include "ia/orders/OrderParams.h"
#include "ia/save/SavedBytes.h"

#include <gtest/gtest.h>

#include <string>

namespace Qelvane::IA {
namespace {

// Eleven distinct values, so that each one's place in the saved bytes shows.
TOrderParams DistinctOrderParams() {
  // flag 0..4, value, flag 18, count, flag 16, flag 5, flag 17.
  return TOrderParams(1, 2, 3, 4, 5, 0x0A0B0C0D, 18, 77, 16, 6, 17);
}

TEST(OrderParamsSave, TheElevenArgumentsLandInTheirFields) {
  const TOrderParams params = DistinctOrderParams();
  EXPECT_EQ(params.Flags[0], 1);
  EXPECT_EQ(params.Flags[4], 5);
  EXPECT_EQ(params.Flags[5], 6);
  EXPECT_EQ(params.OrderType, 0x0A0B0C0D);
  EXPECT_EQ(params.Count, 77);
  EXPECT_EQ(params.LateFlags[0], 16);
  EXPECT_EQ(params.LateFlags[1], 17);
  EXPECT_EQ(params.LateFlags[2], 18);
}

TEST(OrderParamsSave, ThirteenBytesInSaveOrderAndTheCountReadsBackThree) {
  const TOrderParams params = DistinctOrderParams();
  const std::string bytes = SaveToBytes([&](TSaveWriter &writer) { params.FillState(writer); });
  const std::string expected("\x01\x02\x03\x04\x05\x0D\x0C\x0B\x0A\x12\x10\x06\x11", 13);
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(TOrderParams::kSavedSize, 13u);

  TBytesSaveReader reader(bytes);
  TOrderParams loaded(0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0);
  ASSERT_TRUE(loaded.LoadState(reader.Get()));
  TOrderParams wanted = params;
  wanted.Count = 3;
  EXPECT_EQ(loaded, wanted);
}

TEST(OrderParamsSave, AShortSaveFailsTheLoad) {
  const TOrderParams params = DistinctOrderParams();
  std::string bytes = SaveToBytes([&](TSaveWriter &writer) { params.FillState(writer); });
  bytes.pop_back();
  TBytesSaveReader reader(bytes);
  TOrderParams loaded;
  EXPECT_FALSE(loaded.LoadState(reader.Get()));
}

} // namespace
} // namespace Qelvane::IA
