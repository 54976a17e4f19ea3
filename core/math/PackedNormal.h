// Unit normals in 32 bits, the form mesh and terrain vertices store and shaders unpack: bit 0 the
// sign of the major component, bits 1–2 the major axis, bits 4–17 and 18–31 the other two
// components divided by the major one's magnitude, quantised to 14 bits. Every field is a data
// format shared with other modules, so the rounding is fixed.
#pragma once

#include "core/math/QelVector.h"

#include <cstdint>

namespace Qelvane {

// A unit vector to its packed form.
std::uint32_t PackNormal(const Vector4 &n);
// The packed form to (a, b, c, 0): the major component ±1, the others as stored (not normalised).
Vector4 UnpackNormal(std::uint32_t packed);
// UnpackNormal normalised with the estimate refined once.
Vector4 UnpackNormalUnit(std::uint32_t packed);
// UnpackNormal as three floats; the normalising form scales them to unit length (estimate
// refined once, no zero test).
Vector3 UnpackNormalToFloats(std::uint32_t packed);
Vector3 UnpackNormalToFloatsNormalised(std::uint32_t packed);
// Three packed normals unpacked and normalised together.
void UnpackNormals3(const std::uint32_t packed[3], Vector4 out[3]);

} // namespace Qelvane
