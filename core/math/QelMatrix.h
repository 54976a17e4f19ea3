// The engine's matrices: plain row-major arrays of floats (or ints, doubles). Transforms use row
// vectors, p' = p·M, with the images of the X, Y and Z axes in rows 0 to 2 and the translation in
// row 3. QelMatrix<float, 4, 3> is the compact affine form: three rows of four, row i being the
// i-th output coordinate as a linear form of (x, y, z, 1), i.e. the transpose of the first three
// columns of the 4x4 form. The template arguments are (element, columns, rows).
#pragma once

#include <type_traits>

namespace Qelvane {

template <class T, int Columns, int Rows>
struct alignas((Columns == 4 && sizeof(T) == 4) ? 16 : alignof(T)) QelMatrix {
  T m[Rows][Columns];
  bool operator==(const QelMatrix &) const = default;
};

using Matrix4x4 = QelMatrix<float, 4, 4>;
using Matrix3x4 = QelMatrix<float, 4, 3>;
using Matrix3x3 = QelMatrix<float, 3, 3>;
using Matrix2x2 = QelMatrix<float, 2, 2>;

namespace Detail {
template <class T, int N> constexpr QelMatrix<T, N, N> MakeIdentityConstant() {
  QelMatrix<T, N, N> r{};
  for (int i = 0; i < N; ++i) {
    r.m[i][i] = T(1);
  }
  return r;
}
} // namespace Detail

// Read-only identities (constant-initialised, so valid before main and from any thread).
template <class T, int N>
inline constexpr QelMatrix<T, N, N> kIdentityMatrix = Detail::MakeIdentityConstant<T, N>();
inline constexpr Matrix3x4 kIdentity3x4{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};

static_assert(sizeof(Matrix4x4) == 64 && alignof(Matrix4x4) == 16);
static_assert(sizeof(Matrix3x4) == 48 && alignof(Matrix3x4) == 16);
static_assert(sizeof(Matrix3x3) == 36 && sizeof(Matrix2x2) == 16);
static_assert(std::is_trivially_copyable_v<Matrix4x4>);

} // namespace Qelvane
