// Graph objects live in the small-block pools, where the leak checker cannot see them: every
// operation must give all its vertices, edges, graphs and set nodes back.
#include "core/geometry2d/ConvexDecomposition.h"
#include "core/geometry2d/PolygonBooleans.h"
#include "core/geometry2d/tests/GraphTestHelpers.h"
#include "core/memory/SmallBlockPool.h"

#include <gtest/gtest.h>

#include <vector>

namespace Qelvane {
namespace {

using namespace Geometry2DTest;
namespace PB = PolygonBooleans;

std::vector<std::uint32_t> LiveGraphBlocks() {
  std::vector<std::uint32_t> live;
  for (std::size_t size : {sizeof(TPolygon2DGraph_Vertex), sizeof(TPolygon2DGraph_Edge),
                           sizeof(TPolygon2DGraph), sizeof(std::_Rb_tree_node<TGraphRef>)}) {
    live.push_back(GetSmallBlockPool(static_cast<std::uint32_t>(size)).GetLiveBlockCount());
  }
  return live;
}

TEST(GraphPoolReleaseTest, OperationsGiveEveryBlockBack) {
  const std::vector<std::uint32_t> before = LiveGraphBlocks();
  {
    const TGraphRef a = Ring({{0, 0}, {0, 4}, {4, 4}, {2, 2}, {4, 0}});
    const TGraphRef b = BoxRing(1, 1, 3, 5);
    b->Children.push_back(BoxRing(1.5, 3, 2.5, 4));
    TPolygon2D collector;
    PB::Union(a, b, true, &collector, nullptr);
    PB::Intersection(a, b);
    PB::SymmetricDifference(a, b);
    PB::DifferenceTrees(b, a);
    PB::Union(a, b, false, nullptr, nullptr); // consumes the inputs' edges
    const TGraphRef c = Ring({{0, 0}, {0, 4}, {2, 2}, {4, 4}, {4, 0}});
    TConvexDecomposition::Decompose(*c);
    TPolygon2DGraph::SplitIntoNestedGraphs(TPolygon2DGraph::Clone(*c));
  }
  EXPECT_EQ(LiveGraphBlocks(), before);
}

} // namespace
} // namespace Qelvane
