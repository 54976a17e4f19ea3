#include "ia/groups/WorldPathServices.h"

#include "ia/movement/Path.h"
#include "ia/unit/tests/BaseUniteTestSupport.h"

#include <gtest/gtest.h>

namespace Qelvane::IA {
namespace {

using WorldPathServicesTest = UnitTest::UnitWorld;

TEST_F(WorldPathServicesTest, RequestsRunOnTheWorldsMap) {
  TWorldPathServices services(*World);
  EXPECT_EQ(services.GetMapInfo(), &World->GetMapInfo());
  // The default map has no movement layer: a search finds nothing, a skipped one goes straight.
  TPathRequest request({100, 100}, {900, 400}, nullptr, nullptr, 0.0f, 0.0f, kPathSearchLayer, 0,
                       false, nullptr, nullptr);
  TPath path;
  EXPECT_FALSE(FindPathForUnits(path, request, services));
  EXPECT_TRUE(path.IsEmpty());
  request.SkipSearch = true;
  ASSERT_TRUE(FindPathForUnits(path, request, services));
  ASSERT_EQ(path.GetSegmentCount(), 1u);
  EXPECT_EQ(path.GetSegment(0), TSegmentPath({100, 100}, {900, 400}));
}

} // namespace
} // namespace Qelvane::IA
