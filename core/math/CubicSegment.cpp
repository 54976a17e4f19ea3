#include "core/math/CubicSegment.h"

namespace Qelvane {

void CubicSegment::Clear() {
  a = b = c = d = t0 = dt = invDt = 0.0f;
}

void CubicSegment::MakeHermite(float start, float p0, float m0, float end, float p1, float m1) {
  dt = end - start;
  t0 = start;
  invDt = 1.0f / dt;
  a = 2.0f * (p0 - p1) + dt * m1 + dt * m0;
  b = 3.0f * (p1 - p0) - dt * m1 - 2.0f * dt * m0;
  c = dt * m0;
  d = p0;
}

void CubicSegment::MakeCoefficients(float ca, float cb, float cc, float cd) {
  a = ca;
  b = cb;
  c = cc;
  d = cd;
  t0 = 0.0f;
  dt = 1.0f;
  invDt = 1.0f;
}

float CubicSegment::Evaluate(float t) const {
  const float u = (t - t0) * invDt;
  return ((a * u + b) * u + c) * u + d;
}

float CubicSegment::Derivative(float t) const {
  const float u = (t - t0) * invDt;
  return (3.0f * a * u * u + 2.0f * b * u + c) * invDt;
}

void CubicSegment::Blend(const CubicSegment &s0, float w0, const CubicSegment &s1, float w1) {
  MakeCoefficients(s0.a * w0 + s1.a * w1, s0.b * w0 + s1.b * w1, s0.c * w0 + s1.c * w1,
                   s0.d * w0 + s1.d * w1);
}

void CubicCurve3::Clear() {
  MakeCoefficients(0.0f, 0.0f, 0.0f, 0.0f);
}

void CubicCurve3::MakeCoefficients(float a, float b, float c, float d) {
  for (CubicSegment &s : axis) {
    s.MakeCoefficients(a, b, c, d);
  }
}

void CubicCurve3::MakeCoefficients(const Vector3 &a, const Vector3 &b, const Vector3 &c,
                                   const Vector3 &d) {
  axis[0].MakeCoefficients(a.x, b.x, c.x, d.x);
  axis[1].MakeCoefficients(a.y, b.y, c.y, d.y);
  axis[2].MakeCoefficients(a.z, b.z, c.z, d.z);
}

void CubicCurve3::MakeHermite(float t0, const Vector3 &p0, const Vector3 &m0, float t1,
                              const Vector3 &p1, const Vector3 &m1) {
  axis[0].MakeHermite(t0, p0.x, m0.x, t1, p1.x, m1.x);
  axis[1].MakeHermite(t0, p0.y, m0.y, t1, p1.y, m1.y);
  axis[2].MakeHermite(t0, p0.z, m0.z, t1, p1.z, m1.z);
}

Vector3 CubicCurve3::Evaluate(float t) const {
  return {axis[0].Evaluate(t), axis[1].Evaluate(t), axis[2].Evaluate(t)};
}

Vector3 CubicCurve3::Derivative(float t) const {
  return {axis[0].Derivative(t), axis[1].Derivative(t), axis[2].Derivative(t)};
}

void CubicCurve3::Blend(const CubicCurve3 &s0, const Vector3 &w0, const CubicCurve3 &s1,
                        const Vector3 &w1) {
  axis[0].Blend(s0.axis[0], w0.x, s1.axis[0], w1.x);
  axis[1].Blend(s0.axis[1], w0.y, s1.axis[1], w1.y);
  axis[2].Blend(s0.axis[2], w0.z, s1.axis[2], w1.z);
}

Vector3 CubicCurve3::Coefficient(int i) const {
  auto pick = [i](const CubicSegment &s) {
    switch (i) {
    case 0:
      return s.a;
    case 1:
      return s.b;
    case 2:
      return s.c;
    default:
      return s.d;
    }
  };
  return {pick(axis[0]), pick(axis[1]), pick(axis[2])};
}

Vector3 CubicCurve3::WeightedMean(const Vector3 *points, int count) const {
  if (count <= 0) {
    return {0.0f, 0.0f, 0.0f};
  }
  // Fewer points get more samples per interval, so that every curve gets a similar sample count.
  const int perInterval = count <= 2 ? 8 : (count <= 4 ? 4 : 2);
  const float intervals = static_cast<float>(count > 1 ? count - 1 : 1);
  Vector3 sum{0.0f, 0.0f, 0.0f};
  int samples = 0;
  auto add = [&](float t, const Vector3 &p) {
    const Vector3 v = Evaluate(t);
    sum.x += v.x * p.x;
    sum.y += v.y * p.y;
    sum.z += v.z * p.z;
    ++samples;
  };
  for (int i = 0; i + 1 < count; ++i) {
    for (int j = 0; j < perInterval; ++j) {
      const float step = static_cast<float>(j) / static_cast<float>(perInterval);
      add((static_cast<float>(i) + step) / intervals, points[i]);
    }
  }
  add(count > 1 ? 1.0f : 0.0f, points[count - 1]);
  const float n = static_cast<float>(samples);
  return {sum.x / n, sum.y / n, sum.z / n};
}

} // namespace Qelvane
