// The random shapes of particle effects: where on or in a circle, disc, cylinder, sphere,
// hemisphere or box a random point falls, and which generator words it takes. Each shape names
// its draws in order and computes its point from them, for one point from single words or for
// four points from four-lane draws (lane k serving point k). The parameterless shape nodes and the
// cluster nodes share these classes, so both give the same point for the same words.
//
// Points are as the formulas give them, in [-1, 1]; the nodes' positive-unit form maps them
// afterwards. No shape rejects a draw: every point takes exactly its listed draws.
#pragma once

#include "core/math/QelVector.h"
#include "core/runtime/FourLaneRandomGenerator.h"
#include "evaluable/RandomShapeRoutines.h"

#include <cstdint>
#include <type_traits>

namespace Qelvane::Evaluable {

// A point's three coordinates in the number kind N.
template <class N> struct TShapePoint { N X, Y, Z; };

// The point at turn u on the circle of radius s at height z.
template <class N> TShapePoint<N> ShapeRingPoint(N u, N s, N z) {
  return {TurnCosine(u) * s, TurnSine(u) * s, z};
}
// The point of a sphere at height z and turn u, on the ring of radius √(top - z²).
template <class N> TShapePoint<N> ShapeSpherePoint(N z, N u, float top) {
  return ShapeRingPoint(u, FastSquareRoot(ShapeConstant<N>(top) - z * z), z);
}
// That point of the unit sphere (top 1) pulled towards the centre to the fraction r.
template <class N> TShapePoint<N> ShapeBallPoint(N z, N u, N r) {
  const N s = FastSquareRoot(ShapeConstant<N>(1.0f) - z * z);
  return ShapeRingPoint(u, s * r, z * r);
}

// The unit circle in the XY plane: angle a.
struct TRandomCircleEvaluatorHelper {
  static constexpr const char *ShapeName = "RandomCircle";
  static constexpr std::uint32_t Draws = 1;
  template <class N, class W> static TShapePoint<N> Point(const W *w) {
    const N u = UnitOfWord(w[0]);
    return {TurnCosine(u), TurnSine(u), ShapeConstant<N>(0.0f)};
  }
};

// The unit disc in the XY plane: angle a, radius r (the root of a unit value spreads points
// evenly over the area).
struct TRandomDiscEvaluatorHelper {
  static constexpr const char *ShapeName = "RandomDisc";
  static constexpr std::uint32_t Draws = 2;
  template <class N, class W> static TShapePoint<N> Point(const W *w) {
    return ShapeRingPoint<N>(UnitOfWord(w[0]), FastSquareRoot(UnitOfWord(w[1])),
                             ShapeConstant<N>(0.0f));
  }
};

// The side of the cylinder of radius 1 around Z, from z = -1 to 1: angle a, height h.
struct TRandomCylinderSurfaceEvaluatorHelper {
  static constexpr const char *ShapeName = "RandomCylinderSurface";
  static constexpr std::uint32_t Draws = 2;
  template <class N, class W> static TShapePoint<N> Point(const W *w) {
    const N u = UnitOfWord(w[0]);
    return {TurnCosine(u), TurnSine(u), SignedOfWord(w[1])};
  }
};

// Inside that cylinder: angle a, radius r, height h.
struct TRandomCylinderVolumeEvaluatorHelper {
  static constexpr const char *ShapeName = "RandomCylinderVolume";
  static constexpr std::uint32_t Draws = 3;
  template <class N, class W> static TShapePoint<N> Point(const W *w) {
    return ShapeRingPoint<N>(UnitOfWord(w[0]), FastSquareRoot(UnitOfWord(w[1])),
                             SignedOfWord(w[2]));
  }
};

// The unit sphere: height z, angle a (a uniform height gives a uniform surface).
struct TRandomSphereSurfaceEvaluatorHelper {
  static constexpr const char *ShapeName = "RandomSphereSurface";
  static constexpr std::uint32_t Draws = 2;
  template <class N, class W> static TShapePoint<N> Point(const W *w) {
    return ShapeSpherePoint<N>(SignedOfWord(w[0]), UnitOfWord(w[1]), 1.0f);
  }
};

// The unit ball: height z, angle a, radius r (cube root for a uniform volume).
struct TRandomSphereVolumeEvaluatorHelper {
  static constexpr const char *ShapeName = "RandomSphereVolume";
  static constexpr std::uint32_t Draws = 3;
  template <class N, class W> static TShapePoint<N> Point(const W *w) {
    return ShapeBallPoint<N>(SignedOfWord(w[0]), UnitOfWord(w[1]),
                             FastCubeRoot<N>(UnitOfWord(w[2])));
  }
};

// The upper unit hemisphere, pole +Z: height z in [0, 1), angle a. The root takes 1.0001 so that
// points near the pole keep a little spread.
struct TRandomHemisphereSurfaceEvaluatorHelper {
  static constexpr const char *ShapeName = "RandomHemisphereSurface";
  static constexpr std::uint32_t Draws = 2;
  template <class N, class W> static TShapePoint<N> Point(const W *w) {
    return ShapeSpherePoint<N>(UnitOfWord(w[0]), UnitOfWord(w[1]), 1.0001f);
  }
};

// The upper half ball: height z, angle a, radius r.
struct TRandomHemisphereVolumeEvaluatorHelper {
  static constexpr const char *ShapeName = "RandomHemisphereVolume";
  static constexpr std::uint32_t Draws = 3;
  template <class N, class W> static TShapePoint<N> Point(const W *w) {
    return ShapeBallPoint<N>(UnitOfWord(w[0]), UnitOfWord(w[1]), FastCubeRoot<N>(UnitOfWord(w[2])));
  }
};

// The cube [-1, 1)³: x, y, z. Four points at a time take three four-lane draws in memory order
// (point k, coordinate j takes word 3k + j of the group), the order of single draws.
struct TRandomBoxVolumeEvaluatorHelper {
  static constexpr const char *ShapeName = "RandomBoxVolume";
  static constexpr std::uint32_t Draws = 3;
  static constexpr bool MemoryOrderGroups = true;
  template <class N, class W> static TShapePoint<N> Point(const W *w) {
    return {SignedOfWord(w[0]), SignedOfWord(w[1]), SignedOfWord(w[2])};
  }
};

// A face of that cube: side f, two coordinates g and h, face axis k (the raw word modulo 3).
// Always made one point at a time.
struct TRandomBoxSurfaceEvaluatorHelper {
  static constexpr const char *ShapeName = "RandomBoxSurface";
  static constexpr std::uint32_t Draws = 4;
  static constexpr bool OnePointAtATime = true;
  template <class N, class W> static TShapePoint<N> Point(const W *w) {
    static_assert(std::is_same_v<N, float>, "the box surface has no four-lane form");
    // The side is rounded from U + 0.5 (U - 0.5 when U is 0): -1 below one half, +1 from it.
    const float unit = UnitOfWord(w[0]);
    const float biased = unit == 0.0f ? unit - 0.5f : unit + 0.5f;
    const float side = float(std::int32_t(biased) * 2 - 1);
    const float g = 2.0f * UnitOfWord(w[1]) - 1.0f;
    const float h = 2.0f * UnitOfWord(w[2]) - 1.0f;
    switch (w[3] % 3u) {
    case 0:
      return {side, g, h};
    case 1:
      return {g, side, h};
    default:
      return {g, h, side};
    }
  }
};

// The shape classes know whether they make four points at a time, and in which word order.
template <class H> constexpr bool ShapeDrawsFourLanes() {
  if constexpr (requires { H::OnePointAtATime; }) {
    return !H::OnePointAtATime;
  } else {
    return true;
  }
}
template <class H> constexpr bool ShapeUsesMemoryOrder() {
  if constexpr (requires { H::MemoryOrderGroups; }) {
    return H::MemoryOrderGroups;
  } else {
    return false;
  }
}

// One point from H::Draws single draws.
template <class H> Vector3 DrawShapePoint(TFourLaneRandomGenerator &generator) {
  std::uint32_t words[H::Draws];
  for (std::uint32_t d = 0; d < H::Draws; ++d) {
    words[d] = generator.NextWord();
  }
  const TShapePoint<float> p = H::template Point<float>(words);
  return {p.X, p.Y, p.Z};
}

// Four points from H::Draws four-lane draws into out[0..3].
template <class H> void DrawFourShapePoints(TFourLaneRandomGenerator &generator, Vector3 *out) {
  if constexpr (ShapeUsesMemoryOrder<H>()) {
    alignas(16) std::uint32_t words[4 * H::Draws];
    for (std::uint32_t d = 0; d < H::Draws; ++d) {
      generator.NextFourWords(words + 4 * d);
    }
    for (std::uint32_t k = 0; k < 4; ++k) {
      const TShapePoint<float> p = H::template Point<float>(words + H::Draws * k);
      out[k] = {p.X, p.Y, p.Z};
    }
  } else {
    __m128i words[H::Draws];
    for (std::uint32_t d = 0; d < H::Draws; ++d) {
      words[d] = generator.NextFourWords();
    }
    const TShapePoint<TShapeLanes> p = H::template Point<TShapeLanes>(words);
    alignas(16) float x[4], y[4], z[4];
    _mm_store_ps(x, p.X.V);
    _mm_store_ps(y, p.Y.V);
    _mm_store_ps(z, p.Z.V);
    for (std::uint32_t k = 0; k < 4; ++k) {
      out[k] = {x[k], y[k], z[k]};
    }
  }
}

// The uniform number of the cluster nodes: one draw, U of its word, in [0, 1).
struct TUnitRandomEvaluatorHelper {
  static constexpr const char *ShapeName = "UnitRandom";
  static float Draw(TFourLaneRandomGenerator &generator) {
    return UnitOfWord(generator.NextWord());
  }
};

} // namespace Qelvane::Evaluable
