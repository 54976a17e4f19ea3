// Unit rotations in 64 bits, the form animation tracks store: x, y and z in 21 bits each and the
// sign of w in the lowest bit, w itself rebuilt from the unit length. The layout is read as one
// 64-bit number from four 16-bit words in memory order, so it is the same on every platform.
#pragma once

#include "core/math/QelVector.h"

#include <cstdint>

namespace Qelvane {

struct PackedQuaternion {
  std::uint16_t words[4];
  bool operator==(const PackedQuaternion &) const = default;
};

// (w, x, y, z), expected unit length, to the packed form.
PackedQuaternion PackQuaternion(const Quaternion &q);
// The packed form to (w, x, y, z).
Quaternion UnpackQuaternion(const PackedQuaternion &packed);

} // namespace Qelvane
