// Cubic Hermite segments for animation curves and camera paths: one cubic in a normalised
// parameter u = (t − t0)/dt per segment, and three of them (x, y, z) for a 3D curve.
#pragma once

#include "core/math/QelVector.h"

namespace Qelvane {

struct CubicSegment {
  // ((a·u + b)·u + c)·u + d with u = (t − t0)·invDt.
  float a, b, c, d;
  float t0, dt, invDt;

  // All seven floats 0.
  void Clear();
  // The cubic through (t0, p0) and (t1, p1) with slopes m0 and m1 per unit of t.
  void MakeHermite(float t0, float p0, float m0, float t1, float p1, float m1);
  // Given coefficients on the parameter range [0, 1].
  void MakeCoefficients(float a, float b, float c, float d);
  // The value at t.
  float Evaluate(float t) const;
  // The slope at t, per unit of t.
  float Derivative(float t) const;
  // The weighted sum s0·w0 + s1·w1 of two segments' coefficients, on the range [0, 1].
  void Blend(const CubicSegment &s0, float w0, const CubicSegment &s1, float w1);
};

struct CubicCurve3 {
  CubicSegment axis[3];

  // Every axis zero on the range [0, 1].
  void Clear();
  // The same coefficients on all three axes, range [0, 1].
  void MakeCoefficients(float a, float b, float c, float d);
  // Per-axis coefficients, range [0, 1].
  void MakeCoefficients(const Vector3 &a, const Vector3 &b, const Vector3 &c, const Vector3 &d);
  // MakeHermite on each axis.
  void MakeHermite(float t0, const Vector3 &p0, const Vector3 &m0, float t1, const Vector3 &p1,
                   const Vector3 &m1);
  // The point at t.
  Vector3 Evaluate(float t) const;
  // The tangent at t.
  Vector3 Derivative(float t) const;
  // Blend per axis with a weight per axis.
  void Blend(const CubicCurve3 &s0, const Vector3 &w0, const CubicCurve3 &s1, const Vector3 &w1);
  // Coefficient i (0 = a, 1 = b, 2 = c, 3 = d) of the three axes.
  Vector3 Coefficient(int i) const;
  // The mean of the curve sampled over [0, 1], each sample scaled component-wise by the point
  // whose interval holds it (count points spaced evenly in the parameter); 0 when count is 0.
  Vector3 WeightedMean(const Vector3 *points, int count) const;
};

} // namespace Qelvane
