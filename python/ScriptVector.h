// The script type "vector": a 3D point or direction of three 32-bit floats, put in the built-in
// namespace so that every script builds one as vector(x, y, z) without an import. It has the
// arithmetic operators (sum, difference, scaling, division by a number, the dot product as ^),
// sequence access, 2D and 3D lengths ("norme", "norme2d" and their squares), angles, and distance
// tests on squares so scripts compare distances without a square root. Scripts cannot derive
// from it. All arithmetic is done in 32-bit floats. The bindings convert engine float triples
// with the helpers below.
#pragma once

#include "python/PythonApi.h"

namespace Qelvane::Python {

// Name of the type and of its entry in the built-in namespace.
inline constexpr const char *kVectorTypeName = "vector";

// Largest magnitude a 32-bit float holds; numbers beyond it are refused.
inline constexpr double kLargestFloat32 = 3.4028234663852886e38;

// The type for this interpreter run, made on first use; null with the error set on failure.
PyTypeObject *GetScriptVectorType();
// Readies the type and sets it as "vector" of the built-in namespace; false with the error set.
bool RegisterScriptVectorInBuiltins();

// A new vector (a new reference), or null when the interpreter cannot allocate.
PyObject *NewScriptVector(const float xyz[3]);
PyObject *NewScriptVector(float x, float y, float z);
// True for a vector.
bool IsScriptVector(PyObject *object);
// The components of a vector; -1.0 for any other object.
float ScriptVectorX(PyObject *object);
float ScriptVectorY(PyObject *object);
float ScriptVectorZ(PyObject *object);
// The three components of a vector (no check).
void ReadScriptVector(PyObject *vector, float xyz[3]);

// The bindings' float conversion: anything the interpreter turns into a float, stored as a
// 32-bit float; ValueError "Under- or over-flow occurred converting: %s" beyond the float range.
// False with the interpreter's error on failure.
bool ConvertToFloat32(PyObject *object, float &out);

// Fills out[0..] from a list, a tuple or any iterable of numbers of minCount to maxCount items.
// A list or tuple leaves the outputs beyond its length untouched; another iterable sets them to
// 0. False with ValueError "Sequence is too long (%d items max expected): %s" or "Sequence is
// too short (%d items min expected): %s", or a conversion's error.
bool ConvertSequenceToFloats(PyObject *object, int minCount, int maxCount, float *out);

// Reads the object's "position": a vector is copied, anything else is read as 2 to 3 numbers
// (outputs beyond a list's or tuple's length untouched). False with the error set.
bool GetPositionAttribute(PyObject *object, float out[3]);

} // namespace Qelvane::Python
