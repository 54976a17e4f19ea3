// Shared pieces of the bounding-volume tests: one volume of each kind, boxes, and comparison of a
// result record with expected tri-state answers.
#pragma once

#include "core/boundingvolume/AABB.h"
#include "core/boundingvolume/BoundingFrustum.h"
#include "core/boundingvolume/BoundingPlanes.h"
#include "core/boundingvolume/BoundingPoint.h"
#include "core/boundingvolume/BoundingSphere.h"
#include "core/boundingvolume/FullUniverse.h"
#include "core/boundingvolume/Nil.h"
#include "core/boundingvolume/OBB.h"
#include "core/math/BoxOperations.h"
#include "core/math/MatrixBuilders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace Qelvane::BoundingVolume::Testing {

inline Box MakeBox(float x0, float y0, float z0, float x1, float y1, float z1) {
  return {{x0, y0, z0, 1.0f}, {x1, y1, z1, 1.0f}};
}

inline constexpr float kUnitLocalBox[6] = {-1, -1, -1, 1, 1, 1};
inline constexpr TTestRequest kWantAll{true, true, true};

// The cube [−1, 1]³ as cascade 0 of a plane set.
inline PlaneSetGeometry UnitCubePlaneSet() {
  PlaneSetGeometry s;
  std::memset(static_cast<void *>(&s), 0, sizeof(s));
  ResetPlaneSet(s);
  SetCascade(s, 0, kIdentity3x4, MakeUnitCube());
  return s;
}

// One volume of every kind, in type-code order.
inline std::vector<std::unique_ptr<TVolume>> OneOfEachKind() {
  std::vector<std::unique_ptr<TVolume>> v;
  v.emplace_back(new TNil());
  v.emplace_back(new TFullUniverse());
  v.emplace_back(new TBoundingFrustum(kIdentityMatrix<float, 4>, MakeUnitCube()));
  v.emplace_back(new TBoundingPlanes(UnitCubePlaneSet()));
  v.emplace_back(new TBoundingPoint({0, 0, 0}));
  v.emplace_back(new TBoundingSphere(1.0f));
  v.emplace_back(new TAABB(MakeUnitCube()));
  v.emplace_back(new TOBB(kUnitLocalBox));
  return v;
}

// 0 false, 1 true, 2 undecided for each of the three answers.
inline void ExpectAnswers(const TTestResult &r, int intersects, int contains, int isContained,
                          const char *what = "") {
  const auto check = [what](bool value, bool known, int expected, const char *name) {
    EXPECT_EQ(known, expected != 2) << what << ": " << name << " known";
    if (expected != 2) {
      EXPECT_EQ(value, expected == 1) << what << ": " << name;
    }
  };
  check(r.Intersects, r.IntersectsKnown, intersects, "Intersects");
  check(r.Contains, r.ContainsKnown, contains, "Contains");
  check(r.IsContained, r.IsContainedKnown, isContained, "IsContained");
}

} // namespace Qelvane::BoundingVolume::Testing
