#include "core/geometry2d/PolygonCoordinateOutOfRange.h"

#include <cstdio>

namespace Qelvane {

namespace {

// Room for the message with the largest record number and two numbers in %g form.
constexpr std::size_t PolygonRangeMessageCapacity = 160;

TQelString<char> PolygonRangeMessage(std::uint64_t record, double value, double limit) {
  char text[PolygonRangeMessageCapacity];
  std::snprintf(text, sizeof(text), "Polygon text record %llu: coordinate %g is outside \xC2\xB1%g",
                static_cast<unsigned long long>(record), value, limit);
  return TQelString<char>(text);
}

} // namespace

EPolygonCoordinateOutOfRange::EPolygonCoordinateOutOfRange(std::uint64_t record, double value,
                                                           double limit)
    : EException(PolygonRangeMessage(record, value, limit)), Record(record), Value(value) {}

} // namespace Qelvane
