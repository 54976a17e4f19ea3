// The failure of a polygon text whose coordinates the polygon graph cannot hold: a number beyond
// the range its 0.001 grid keeps exact (or not a number at all after the caller's transform).
// Raised by the text loader instead of loading infinities or rounded-away rings.
#pragma once

#include "core/runtime/Exception.h"

#include <cstdint>

namespace Qelvane {

class EPolygonCoordinateOutOfRange : public EException {
public:
  // "Polygon text record <record>: coordinate <value> is outside ±<limit>".
  EPolygonCoordinateOutOfRange(std::uint64_t record, double value, double limit);

  // The 1-based record that holds the coordinate.
  std::uint64_t GetRecord() const { return Record; }
  // The refused coordinate (after the loader's transform).
  double GetValue() const { return Value; }

private:
  std::uint64_t Record;
  double Value;
};

} // namespace Qelvane
