// A 3D point in a save: three little-endian floats, x, y, z, the form every saved position and
// direction of the simulation takes.
#pragma once

#include "core/math/QelVector.h"
#include "ia/save/SaveStream.h"

namespace Qelvane::IA {

// Writes the three floats.
inline void WriteSavedVector(TSaveWriter &writer, const Vector3 &v) {
  writer.WriteValue<float>(v.x);
  writer.WriteValue<float>(v.y);
  writer.WriteValue<float>(v.z);
}

// Reads them back (zeros past the reader's bytes, which fails the reader).
inline Vector3 ReadSavedVector(TSaveReader &reader) {
  Vector3 v;
  v.x = reader.ReadValue<float>();
  v.y = reader.ReadValue<float>();
  v.z = reader.ReadValue<float>();
  return v;
}

} // namespace Qelvane::IA
