#include "core/geometry2d/SweepStatus.h"
#include "core/geometry2d/tests/GraphTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <unordered_map>
#include <vector>

namespace Qelvane {
namespace {

using namespace Geometry2DTest;
namespace PB = PolygonBooleans;

TDoubleSegment2D SegmentOf(const TPolygon2DGraph_Edge *e) {
  return {e->Start->x, e->Start->y, e->End->x, e->End->y};
}

// The plain status: an ordered multimap under StatusOrder at the sweep point, checked pair by
// pair at every move and filled again in order when some entry is before the one below it.
class ReferenceStatus {
public:
  explicit ReferenceStatus(const Double2 &point) : Entries(Less{&point}) {}

  void Insert(TPolygon2DGraph_Edge *e) { Where[e] = Entries.emplace(SegmentOf(e), e); }
  void Remove(const TPolygon2DGraph_Edge *e) {
    Entries.erase(Where.at(e));
    Where.erase(e);
  }
  bool RestoreOrder(const Double2 &p) {
    for (auto it = Entries.begin(); it != Entries.end() && std::next(it) != Entries.end(); ++it) {
      if (PB::StatusOrder(std::next(it)->first, it->first, p)) {
        std::vector<TPolygon2DGraph_Edge *> edges = InOrder();
        Entries.clear();
        for (TPolygon2DGraph_Edge *e : edges) {
          Insert(e);
        }
        return true;
      }
    }
    return false;
  }
  std::vector<TPolygon2DGraph_Edge *> InOrder() const {
    std::vector<TPolygon2DGraph_Edge *> edges;
    for (const auto &[segment, e] : Entries) {
      edges.push_back(e);
    }
    return edges;
  }
  // The entries before the place where the probe would go, and the sum of their winding steps.
  std::pair<std::uint32_t, std::int64_t> Gap(const TDoubleSegment2D &probe) const {
    std::pair<std::uint32_t, std::int64_t> gap{0, 0};
    for (auto it = Entries.begin(); it != Entries.upper_bound(probe); ++it) {
      ++gap.first;
      gap.second += PB::TSweepStatus::WindingStep(*it->second).first;
    }
    return gap;
  }
  TPolygon2DGraph_Edge *JustBelow(const TDoubleSegment2D &probe) const {
    const auto low = Entries.lower_bound(probe);
    return low == Entries.begin() ? nullptr : std::prev(low)->second;
  }
  TPolygon2DGraph_Edge *JustAbove(const TDoubleSegment2D &probe) const {
    const auto high = Entries.upper_bound(probe);
    return high == Entries.end() ? nullptr : high->second;
  }

private:
  struct Less {
    const Double2 *Point;
    bool operator()(const TDoubleSegment2D &a, const TDoubleSegment2D &b) const {
      return PB::StatusOrder(a, b, *Point);
    }
  };
  std::multimap<TDoubleSegment2D, TPolygon2DGraph_Edge *, Less> Entries;
  std::unordered_map<const TPolygon2DGraph_Edge *,
                     std::multimap<TDoubleSegment2D, TPolygon2DGraph_Edge *, Less>::iterator>
      Where;
};

// Random crossing segments swept left to right as the arrangement sweeps them: each enters at
// its left end, leaves at its right end, the sweep point stops at every end and at points
// between, and now and then steps back to the stop before. The status and the plain reference
// must hold the same order after every step, and agree on neighbours and winding sums.
TEST(SweepStatusTest, FollowsThePlainStatusThroughASweep) {
  for (const double grid : {0.001, 1.0}) {
    std::mt19937 random(77);
    const auto coordinate = [&](double low, double high) {
      return std::round((low + (high - low) * (random() / 4294967296.0)) / grid) * grid;
    };
    std::vector<Double2> points;
    std::vector<std::pair<int, int>> pairs;
    std::vector<Double2> stops;
    constexpr int kSegments = 400;
    for (int i = 0; i < kSegments; ++i) {
      const double x0 = coordinate(0, 100), x1 = x0 + std::max(grid, coordinate(1, 30));
      points.push_back({x0, coordinate(-50, 50)});
      points.push_back({x1, coordinate(-50, 50)});
      // Half of them run backward, so that their winding steps change sign.
      pairs.push_back(i % 2 == 0 ? std::pair{2 * i, 2 * i + 1} : std::pair{2 * i + 1, 2 * i});
      // The sweep stops at points in (x, then y) order: the segments' ends and points between.
      stops.push_back({x0, coordinate(-50, 50)});
      stops.push_back({x1, coordinate(-50, 50)});
      stops.push_back({coordinate(0, 130), coordinate(-50, 50)});
    }
    const TGraphRef graph = EdgeGraph(points, pairs);
    std::vector<TPolygon2DGraph_Edge *> edges;
    for (const auto &e : graph->Edges) {
      e->MultiplicityA = 1 + static_cast<int>(random() % 3);
      edges.push_back(e.Get());
    }
    std::sort(stops.begin(), stops.end(), Double2Math::LessXY);

    Double2 point{-1, 0};
    PB::TSweepStatus status(point);
    ReferenceStatus reference(point);
    const auto expectSame = [&](const char *step) {
      const evector<TPolygon2DGraph_Edge *> order = status.Edges();
      ASSERT_EQ(std::vector<TPolygon2DGraph_Edge *>(order.begin(), order.end()),
                reference.InOrder())
          << step << " at " << point.x << " " << point.y << " grid " << grid;
    };
    int rebuilds = 0;
    const auto moveTo = [&](const Double2 &to) {
      for (int side = 0; side < 2; ++side) {
        const bool rebuilt = reference.RestoreOrder(point);
        EXPECT_EQ(status.RestoreOrder(), rebuilt);
        rebuilds += rebuilt ? 1 : 0;
        point = to;
      }
    };
    std::vector<bool> inside(edges.size(), false), done(edges.size(), false);
    Double2 previous = point;
    for (std::size_t stop = 0; stop < stops.size(); ++stop) {
      const Double2 at = stops[stop];
      moveTo(at);
      expectSame("move");
      if (stop % 5 == 0) {
        moveTo(previous);
        expectSame("back");
        moveTo(at);
        expectSame("forward again");
      }
      for (std::size_t i = 0; i < edges.size(); ++i) {
        const TDoubleSegment2D s = SegmentOf(edges[i]);
        const double left = std::min(s.x0, s.x1), right = std::max(s.x0, s.x1);
        if (inside[i] && right <= at.x) {
          status.Remove(edges[i]);
          reference.Remove(edges[i]);
          inside[i] = false;
          done[i] = true;
        } else if (!inside[i] && !done[i] && left <= at.x && at.x < right) {
          status.Insert(edges[i]);
          reference.Insert(edges[i]);
          inside[i] = true;
        }
      }
      expectSame("insert and remove");
      const TDoubleSegment2D probe{at.x, at.y, at.x + 100, at.y};
      EXPECT_EQ(status.JustBelow(probe), reference.JustBelow(probe));
      EXPECT_EQ(status.JustAbove(probe), reference.JustAbove(probe));
      const auto gap = status.GapOf(probe);
      const auto expected = reference.Gap(probe);
      EXPECT_EQ(gap.rank, expected.first);
      EXPECT_EQ(gap.stepsA, expected.second);
      status.SetFloor(at);
      previous = at;
    }
    // The segments cross: the order had to be restored on the way.
    EXPECT_GT(rebuilds, 10) << grid;
  }
}

// A status whose entries keep their order while the sweep point passes many stops: each pair is
// compared when it forms and when its interval runs out, not at every stop (which would be
// entries × stops comparisons).
TEST(SweepStatusTest, ComparesPairsAsTheyChangeNotAtEveryStop) {
  constexpr int kEntries = 1000;
  std::vector<Double2> points;
  std::vector<std::pair<int, int>> pairs;
  for (int i = 0; i < kEntries; ++i) {
    // Fanning out from x = 0: neighbours drift apart, and never cross.
    points.push_back({0, 2.0 * i});
    points.push_back({1000, 3.0 * i});
    pairs.push_back({2 * i, 2 * i + 1});
  }
  const TGraphRef graph = EdgeGraph(points, pairs);
  Double2 point{0.5, 0};
  PB::TSweepStatus status(point);
  for (const auto &e : graph->Edges) {
    status.Insert(e.Get());
  }
  for (int stop = 1; stop <= kEntries; ++stop) {
    status.RestoreOrder();
    point = {0.5 + stop * 0.9, 0};
    EXPECT_FALSE(status.RestoreOrder());
    status.SetFloor(point);
  }
  EXPECT_LE(status.PairsCompared(), 2u * kEntries);
  const evector<TPolygon2DGraph_Edge *> order = status.Edges();
  for (std::uint32_t i = 0; i < order.size(); ++i) {
    EXPECT_EQ(order[i]->Identifier, static_cast<std::int32_t>(i));
  }
}

} // namespace
} // namespace Qelvane
