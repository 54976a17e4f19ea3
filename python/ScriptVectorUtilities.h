// Engine utilities kept with the vector type that no script name reaches: roots of a quadratic,
// barycentres of points and of positioned objects, rotation of points about a centre, a point
// on a circle, and the transforms of a unit's outline. Each takes and returns interpreter
// objects (new references, null with the error set).
#pragma once

#include "python/PythonApi.h"

namespace Qelvane::Python {

// Roots of a*t^2 + b*t + c (each an exact float) as (r+, r-), without cancellation; (None, None)
// without real roots, (root, None) for a double root; ValueError carrying a non-float argument.
PyObject *QuadraticRoots(PyObject *a, PyObject *b, PyObject *c);

// The mean point of a list, tuple or iterable of vectors or 2-to-3-number sequences (each read
// into a point that starts at (0, 0, 0)); ValueError "sequence is empty" for none.
PyObject *BarycentreOfPoints(PyObject *points);
// The mean of the "position" of the objects, read in the same way.
PyObject *BarycentreOfObjects(PyObject *objects);

// Moves every vector of the exact list to centre + (x*cos - y*sin, x*sin + y*cos), with the
// centre's z; the rotation is a vector holding (cos, sin). TypeError carrying an item that is no
// vector; ValueError carrying an argument of the wrong type. Answers None.
PyObject *RotatePoints(PyObject *points, PyObject *centre, PyObject *rotation);

// The point at angle atan2(target - centre) + arc / radius on the circle of the radius around the
// centre, z = 0; arc and radius are exact floats, centre and target vectors (ValueError carrying
// an argument of the wrong type).
PyObject *PointOnCircle(PyObject *arc, PyObject *centre, PyObject *radius, PyObject *target);

// The list of vectors (tx + x*c - y*s, ty + y*c + x*s, 0) of the points (vectors or 2-to-3-number
// sequences).
PyObject *TransformOutline(PyObject *points, float tx, float ty, float c, float s);

// The outline (consecutive equal points dropped) rotated by the direction's angle taken in
// [0, 2 pi), scaled and moved to the centre, as vectors with z = 0. Centre and direction are
// vectors or 2-to-3-number sequences.
PyObject *PlaceOutline(PyObject *points, PyObject *centre, PyObject *direction, float scale);

} // namespace Qelvane::Python
