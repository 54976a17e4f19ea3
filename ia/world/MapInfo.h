// What the simulation knows of the map before the map loader exists: its rectangle. Positions
// of the simulation are relative to the rectangle's lower corner.
#pragma once

namespace Qelvane::IA {

class TMapInfo {
public:
  // Side of the square map the world assumes until a map is loaded (the test terrain's size).
  static constexpr float kDefaultSide = 51200.0f;

  float MinX = 0.0f;
  float MinY = 0.0f;
  float MaxX = kDefaultSide;
  float MaxY = kDefaultSide;

  float GetWidth() const { return MaxX - MinX; }
  float GetHeight() const { return MaxY - MinY; }
};

} // namespace Qelvane::IA
