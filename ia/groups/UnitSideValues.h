// Two values that modules of a unit hold for others to test or raise: the four vision ranges
// that the limit-vision critical effect is tested against, and a float that the strategic AI
// may only raise. NaN never passes a comparison, so it neither limits vision nor raises a value.
#pragma once

namespace Qelvane::IA {

struct TVisionRangeValues {
  float Ranges[4] = {0.0f, 0.0f, 0.0f, 0.0f};

  // True when a range is greater than x.
  bool IsBelowAnyVisionRange(float x) const {
    for (float range : Ranges) {
      if (range > x) {
        return true;
      }
    }
    return false;
  }
};

struct TRaisableValue {
  float Value = 0.0f;

  // The value becomes x when x is greater; NaN and smaller values change nothing.
  void RaiseTo(float x) {
    if (x > Value) {
      Value = x;
    }
  }
};

} // namespace Qelvane::IA
