// The records that the bounding-volume tests exchange: what a caller wants to know (a request),
// what a test could decide (a result of three answers, each with a known flag) and the per-caller
// cache that lets one volume be tested against many boxes of a tree walk with its bounds and its
// frustum form computed once.
#pragma once

#include "core/math/Box.h"
#include "core/math/FrustumGeometry.h"

#include <cstdint>

namespace Qelvane::BoundingVolume {

class TVolume;

// A tri-state answer as the tests compute it.
enum ETestAnswer : std::uint8_t { AnswerFalse = 0, AnswerTrue = 1, AnswerUndecided = 2 };

// Three answers and their known flags; an answer whose flag is clear is unspecified.
struct TTestResult {
  bool Intersects = false;
  bool Contains = false;
  bool IsContained = false;
  bool IntersectsKnown = false;
  bool ContainsKnown = false;
  bool IsContainedKnown = false;

  // Fills the record from three tri-state values.
  void Set(ETestAnswer intersects, ETestAnswer contains, ETestAnswer isContained) {
    Intersects = intersects == AnswerTrue;
    Contains = contains == AnswerTrue;
    IsContained = isContained == AnswerTrue;
    IntersectsKnown = intersects != AnswerUndecided;
    ContainsKnown = contains != AnswerUndecided;
    IsContainedKnown = isContained != AnswerUndecided;
  }
};

// The tri-state value of a decided Boolean.
constexpr ETestAnswer Answer(bool value) {
  return value ? AnswerTrue : AnswerFalse;
}

// Hints of what the caller needs; a test may decide more and leaves the rest undecided.
struct TTestRequest {
  bool WantIntersects = false;
  bool WantContains = false;
  bool WantIsContained = false;
};

// Reused across the calls of one caller that tests one volume against many boxes.
struct TTestCache {
  std::uint8_t CallerByte = 0;
  bool BoundsValid = false;
  const TVolume *Owner = nullptr;
  Box Bounds{};
  bool FrustumValid = false;
  FrustumGeometry Frustum{};
};

} // namespace Qelvane::BoundingVolume
