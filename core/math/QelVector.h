// The engine's small fixed-size vectors: the value types that data files, reflected properties,
// the simulation and the 3D view exchange. Components are public and named (x, y, z, w). Four
// 32-bit lanes are 16-byte aligned so that the same value serves as an SSE2 operand of the vector
// library (core/math/VectorOperations.h) without a copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Qelvane {

// Four-lane vectors of 32-bit scalars fill one SSE register.
template <class T, int N>
inline constexpr std::size_t kQelVectorAlignment = (N == 4 && sizeof(T) == 4) ? 16 : alignof(T);

template <class T, int N> struct QelVector;

template <class T> struct QelVector<T, 2> {
  T x, y;
  bool operator==(const QelVector &) const = default;
};

template <class T> struct QelVector<T, 3> {
  T x, y, z;
  bool operator==(const QelVector &) const = default;
};

template <class T> struct alignas(kQelVectorAlignment<T, 4>) QelVector<T, 4> {
  T x, y, z, w;
  bool operator==(const QelVector &) const = default;
};

// A generic pair of two value types, first then second.
template <class A, class B> struct QelPair {
  A first;
  B second;
  bool operator==(const QelPair &) const = default;
};

using Vector2 = QelVector<float, 2>;
using Vector3 = QelVector<float, 3>;
using Vector4 = QelVector<float, 4>;
using Int2 = QelVector<int, 2>;
using Int3 = QelVector<int, 3>;
using Int4 = QelVector<int, 4>;
using Unsigned2 = QelVector<std::uint32_t, 2>;
using Unsigned4 = QelVector<std::uint32_t, 4>;
// A rotation as (w, x, y, z): the scalar part is the FIRST lane (held in the member x).
using Quaternion = QelVector<float, 4>;

static_assert(sizeof(Vector4) == 16 && alignof(Vector4) == 16);
static_assert(sizeof(Vector3) == 12 && sizeof(Vector2) == 8);
static_assert(std::is_trivially_copyable_v<Vector4>);

} // namespace Qelvane
