// Fuzzes the polygon text reader: records of a count and that many x y pairs. Any text is read or
// stops at a failed record, storage never grows past what the text holds (an announced count is
// not trusted), the graph built from what was read keeps every edge listed at both its ends and
// its coordinates in the grid's range, and a coordinate beyond that range is refused.
#include "core/geometry2d/Polygon2DGraph.h"
#include "core/geometry2d/PolygonCoordinateOutOfRange.h"
#include "core/testsupport/fuzz/FuzzSupport.h"

#include <cmath>
#include <sstream>
#include <string>

namespace Qelvane::Fuzz {

// Texts longer than this only repeat what shorter ones reach, and the graph clean-up after the read
// grows with the square of the points in the worst case.
constexpr std::size_t kPolygonTextFuzzMaxBytes = 4096;

void WriteSeeds(TSeedWriter &seeds) {
  seeds.Add("two-rings", "4 0 0 1 0 1 1 0 1\n3 2 2 3 2 2.5 3\n");
  seeds.Add("concave", "5 -1.5 -1.5 1.5 -1.5 1.5 1.5 0 0.25 -1.5 1.5\n");
  seeds.Add("repeated-point", "6 0 0 10 0 10 10 0 10 0 0 5 5\n");
  seeds.Add("truncated", "4 0 0 1 0 1");
}

} // namespace Qelvane::Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace Qelvane;
  if (size > Fuzz::kPolygonTextFuzzMaxBytes) {
    return 0;
  }
  const std::string text(reinterpret_cast<const char *>(data), size);
  {
    std::istringstream stream(text);
    TPolygon2D ring;
    std::size_t records = 0;
    while (stream >> ring, !stream.fail()) {
      // Each record reads at least its count, so a text holds fewer records than bytes.
      QEL_FUZZ_CHECK(++records <= size);
      ring.Points.Clear();
    }
    QEL_FUZZ_CHECK(ring.Points.capacity() <= size + 4);
  }
  std::istringstream stream(text);
  try {
    const auto graph = TPolygon2DGraph::LoadFromStream(stream, {0, 0}, 1.0, 0.0);
    for (const auto &edge : graph->Edges) {
      QEL_FUZZ_CHECK(edge->ListedAtBothEnds());
      QEL_FUZZ_CHECK(std::fabs(edge->Start->x) <= MaxGraphCoordinate + 1.0);
      QEL_FUZZ_CHECK(std::fabs(edge->Start->y) <= MaxGraphCoordinate + 1.0);
    }
  } catch (const EPolygonCoordinateOutOfRange &refused) {
    // A refusal names a coordinate the grid cannot hold.
    QEL_FUZZ_CHECK(!(std::fabs(refused.GetValue()) <= MaxGraphCoordinate));
  }
  return 0;
}
