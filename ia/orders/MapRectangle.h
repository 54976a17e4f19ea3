// The playable rectangle of the map as the group layouts see it: points they compute for units are
// pulled back inside it, so that no unit is sent off the map.
#pragma once

#include "core/math/QelVector.h"

#include <algorithm>

namespace Qelvane::IA {

struct TMapRectangle {
  Vector2 Min{0.0f, 0.0f};
  Vector2 Max{0.0f, 0.0f};

  // The nearest point of the rectangle.
  Vector2 Clamp(const Vector2 &p) const {
    return {std::clamp(p.x, Min.x, std::max(Min.x, Max.x)),
            std::clamp(p.y, Min.y, std::max(Min.y, Max.y))};
  }
  // Whether p lies inside, edges included.
  bool Contains(const Vector2 &p) const {
    return p.x >= Min.x && p.x <= Max.x && p.y >= Min.y && p.y <= Max.y;
  }
};

} // namespace Qelvane::IA
