#include "core/geometry2d/Polygon2DGraph.h"

#include "core/geometry2d/PolygonBooleans.h"
#include "core/geometry2d/PolygonCoordinateOutOfRange.h"
#include "core/platform/Files.h"

#include <cmath>
#include <istream>
#include <streambuf>

namespace Qelvane {

namespace {

// A read-only text stream buffer over an open file, refilled a block at a time, so that a file
// of any size is parsed without holding it whole.
class TPolygonFileStreamBuffer : public std::streambuf {
public:
  explicit TPolygonFileStreamBuffer(Platform::File &file) : File(file) {}

protected:
  int_type underflow() override {
    if (gptr() < egptr()) {
      return traits_type::to_int_type(*gptr());
    }
    std::uint64_t count = 0;
    if (File.Read(Block, sizeof(Block), &count) != 0 || count == 0) {
      return traits_type::eof();
    }
    setg(Block, Block, Block + count);
    return traits_type::to_int_type(*gptr());
  }

private:
  Platform::File &File;
  // Bytes read from the file per refill.
  char Block[4096];
};

} // namespace

TPolygon2DGraph::TGraphRef TPolygon2DGraph::LoadFromFile(std::string_view path,
                                                         const Double2 &offset, double scale,
                                                         double angle) {
  Platform::File file;
  if (file.Open(path, Platform::kOpenRead) != 0) {
    TGraphRef graph(new TPolygon2DGraph);
    PolygonBooleans::Normalize(*graph);
    return graph;
  }
  TPolygonFileStreamBuffer buffer(file);
  std::istream stream(&buffer);
  return LoadFromStream(stream, offset, scale, angle);
}

TPolygon2DGraph::TGraphRef TPolygon2DGraph::LoadFromStream(std::istream &stream,
                                                           const Double2 &offset, double scale,
                                                           double angle) {
  TGraphRef graph(new TPolygon2DGraph);
  std::int32_t identifier = 0;
  std::uint64_t record = 0;
  TPolygon2D ring;
  // A record read in full counts even when the text ends right after its last number.
  while (stream >> ring, !stream.fail()) {
    ++record;
    const std::uint32_t n = ring.Points.size();
    if (n > 2) {
      TPolygon2D placed;
      ring.TransformSimilarity(placed, offset, scale, angle);
      for (const Double2 &p : placed.Points) {
        for (const double value : {p.x, p.y}) {
          // Written so that a NaN fails it too.
          if (!(std::fabs(value) <= MaxGraphCoordinate)) {
            throw EPolygonCoordinateOutOfRange(record, value, MaxGraphCoordinate);
          }
        }
      }
      evector<TGeometryRef<TPolygon2DGraph_Vertex>> vertices;
      vertices.Reserve(n);
      for (const Double2 &p : placed.Points) {
        vertices.push_back(new TPolygon2DGraph_Vertex(p.x, p.y));
      }
      for (std::uint32_t i = 0; i < n; ++i) {
        // The closing edge first, then the ring in order.
        TPolygon2DGraph_Vertex *from = vertices[i == 0 ? n - 1 : i - 1].Get();
        TPolygon2DGraph_Edge *edge = graph->AddEdge(from, vertices[i].Get());
        edge->Identifier = identifier++;
        edge->MultiplicityA = 1;
      }
    }
    ring.Points.Clear();
  }
  PolygonBooleans::Normalize(*graph);
  return graph;
}

} // namespace Qelvane
