// Operations on plain three-float vectors (unaligned data form): projections, angles, component
// minimum and maximum, and the normalisations the 3D core shares.
#pragma once

#include "core/math/QelVector.h"

namespace Qelvane {

// v − n·(n·v): v without its component along the unit normal n.
Vector3 RejectFromNormal(const Vector3 &n, const Vector3 &v);
// v − 2·n·(n·v): v mirrored about the plane of the unit normal n.
Vector3 ReflectAboutNormal(const Vector3 &n, const Vector3 &v);
// acos(a·b) of two unit vectors; a dot above 1 gives 0 and below −1 gives π.
float AngleBetween(const Vector3 &a, const Vector3 &b);
// a.x = b.x or a.y = b.y or a.z = b.z.
bool AnyComponentEqual(const Vector3 &a, const Vector3 &b);
// (v.x, v.y, z).
Vector3 MakeVector3(const Vector2 &v, float z);
// Per component b's value when greater than a's, else a's (equal values and NaN keep a's).
Vector3 ComponentMax3(const Vector3 &a, const Vector3 &b);
// Per component b's value when smaller than a's, else a's (equal values and NaN keep a's).
Vector3 ComponentMin3(const Vector3 &a, const Vector3 &b);
// v·r with r the reciprocal-square-root estimate of x² + y² + z² refined once; a zero vector gives
// non-finite components.
Vector3 NormaliseFast(const Vector3 &v);
// NormaliseFast, or a copy of fallback when the squared length is exactly 0.
Vector3 NormaliseFastOr(const Vector3 &v, const Vector3 &fallback);
// v·(1/√l) in single precision with the exact square root; no zero test.
Vector3 NormaliseExact(const Vector3 &v);
// (x, y, z, 1): a stored point in the SIMD form.
Vector4 PointFromFloats3(float x, float y, float z);
// (x, y, z, 0): a stored direction in the SIMD form.
Vector4 DirectionFromFloats3(float x, float y, float z);

} // namespace Qelvane
