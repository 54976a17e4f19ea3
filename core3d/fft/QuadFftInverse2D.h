// The two-dimensional inverse FFT of the water height field: the half spectrum of a real c-by-n
// field becomes c·n 16-bit heights in one call. A complex inverse of length c runs along the
// spectrum's rows four rows at a time, then a real inverse of length n along its columns four
// columns at a time, gathered with in-register transposes into one column block of scratch
// (n·16 bytes: on the stack up to n = 1024, from the thread's stack-based allocator above); each
// result is multiplied by 32767 / norm and stored as a signed 16-bit integer or a half float.
//
// Spectrum layout (16-byte aligned, consumed): n/2 rows of c complex values in blocks of four
// rows; block b is c TFftQuadComplex elements, element x holding column x of rows 4b to 4b + 3
// (lane j row 4b + j). Column x holds the frequency at position x of the complex order of size c
// (ComplexFrequencyOfPosition); row r holds position r of the packed real spectrum of size n
// (row 0 carries the frequency-0 row in its real parts and the frequency-n/2 row in its
// imaginary parts). Output: c rows of n values, row x starting at value x·n; value y of row x is
// the field's height at (x, y).
//
// Sizes come from data, so they are checked: c must be a power of two from 4 to 8192 and n one
// from 16 to 8192, else nothing is read or written.
#pragma once

#include "core/math/HalfFloat.h"
#include "core3d/fft/FftQuadComplex.h"

#include <cstdint>

namespace Qelvane {

// Heights as signed 16-bit integers, rounded to nearest (ties to even) and saturated by sign (NaN
// gives 0). The output must be 16-byte aligned.
void QuadFftInverse2DToShort(std::int16_t *out, TFftQuadComplex *spectrum, std::uint32_t c,
                             std::uint32_t n, float norm);
// The same heights as half floats (FloatToHalf4's rules; no alignment needed).
void QuadFftInverse2DToHalf(Half *out, TFftQuadComplex *spectrum, std::uint32_t c, std::uint32_t n,
                            float norm);

// Values y to y + 7 of four output rows: lo_i holds values y to y + 3 of row i, hi_i values y + 4
// to y + 7 (16-byte aligned floats); each is multiplied by the scale vector and stored as 16-bit
// integers by one aligned 16-byte store at row_i + y.
void StoreQuadColumnsAsShort(std::uint32_t y, std::int16_t *row0, std::int16_t *row1,
                             std::int16_t *row2, std::int16_t *row3, const float *lo0,
                             const float *lo1, const float *lo2, const float *lo3, const float *hi0,
                             const float *hi1, const float *hi2, const float *hi3,
                             const float *scale);
// The same with half floats, stored eight bytes at a time.
void StoreQuadColumnsAsHalf(std::uint32_t y, Half *row0, Half *row1, Half *row2, Half *row3,
                            const float *lo0, const float *lo1, const float *lo2, const float *lo3,
                            const float *hi0, const float *hi1, const float *hi2, const float *hi3,
                            const float *scale);

} // namespace Qelvane
