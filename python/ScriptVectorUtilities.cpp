#include "python/ScriptVectorUtilities.h"

#include "python/ScriptVector.h"

#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

namespace Qelvane::Python {

namespace {

struct TPoint {
  float X = 0.0f;
  float Y = 0.0f;
  float Z = 0.0f;
};

// Reads a vector or a sequence of 2 or 3 numbers; each point starts at (0, 0, 0), so a two-number
// item has z = 0 whatever came before it.
bool ReadPoint(PyObject *item, TPoint &point) {
  float xyz[3] = {0.0f, 0.0f, 0.0f};
  if (IsScriptVector(item)) {
    ReadScriptVector(item, xyz);
  } else if (!ConvertSequenceToFloats(item, 2, 3, xyz)) {
    return false;
  }
  point = TPoint{xyz[0], xyz[1], xyz[2]};
  return true;
}

bool ReadPosition(PyObject *object, TPoint &point) {
  float xyz[3] = {0.0f, 0.0f, 0.0f};
  if (!GetPositionAttribute(object, xyz)) {
    return false;
  }
  point = TPoint{xyz[0], xyz[1], xyz[2]};
  return true;
}

// Reads every item of a list, tuple or iterable with the reader; false with the error set.
template <class Reader> bool ReadAll(PyObject *items, std::vector<TPoint> &points, Reader &&read) {
  PyObject *iterator = PyObject_GetIter(items);
  if (iterator == nullptr) {
    return false;
  }
  bool complete = true;
  while (PyObject *item = PyIter_Next(iterator)) {
    TPoint point;
    complete = read(item, point);
    Py_DECREF(item);
    if (!complete) {
      break;
    }
    points.push_back(point);
  }
  Py_DECREF(iterator);
  return complete && PyErr_Occurred() == nullptr;
}

template <class Reader> PyObject *Barycentre(PyObject *items, Reader &&read) {
  std::vector<TPoint> points;
  if (!ReadAll(items, points, read)) {
    return nullptr;
  }
  if (points.empty()) {
    PyErr_SetString(PyExc_ValueError, "sequence is empty");
    return nullptr;
  }
  TPoint sum;
  for (const TPoint &point : points) {
    sum.X += point.X;
    sum.Y += point.Y;
    sum.Z += point.Z;
  }
  const float inverse = 1.0f / static_cast<float>(points.size());
  return NewScriptVector(sum.X * inverse, sum.Y * inverse, sum.Z * inverse);
}

PyObject *WrongArgument(PyObject *exception, PyObject *argument) {
  RaiseCarrying(exception, argument);
  return nullptr;
}

bool IsExactVector(PyObject *object) {
  return Py_IS_TYPE(object, GetScriptVectorType());
}

// True when every argument passes its test; otherwise ValueError carrying the first that fails.
bool ArgumentsAre(std::initializer_list<std::pair<PyObject *, bool (*)(PyObject *)>> arguments) {
  for (const auto &[argument, test] : arguments) {
    if (!test(argument)) {
      RaiseCarrying(PyExc_ValueError, argument);
      return false;
    }
  }
  return true;
}

bool IsExactFloat(PyObject *object) {
  return PyFloat_CheckExact(object);
}
bool IsExactList(PyObject *object) {
  return PyList_CheckExact(object);
}

// The list of vectors (tx + x*c - y*s, ty + y*c + x*s, 0) of the points.
PyObject *OutlineList(const std::vector<TPoint> &outline, float tx, float ty, float c, float s) {
  PyObject *result = PyList_New(static_cast<Py_ssize_t>(outline.size()));
  for (std::size_t i = 0; result != nullptr && i < outline.size(); ++i) {
    const TPoint &p = outline[i];
    PyObject *moved = NewScriptVector(tx + p.X * c - p.Y * s, ty + p.Y * c + p.X * s, 0.0f);
    if (moved == nullptr) {
      Py_CLEAR(result);
    } else {
      PyList_SET_ITEM(result, static_cast<Py_ssize_t>(i), moved);
    }
  }
  return result;
}

// 2 pi in double precision, for the direction's angle taken in [0, 2 pi).
constexpr double kFullTurn = 6.283185307179586;

} // namespace

PyObject *QuadraticRoots(PyObject *a, PyObject *b, PyObject *c) {
  if (!ArgumentsAre({{a, &IsExactFloat}, {b, &IsExactFloat}, {c, &IsExactFloat}})) {
    return nullptr;
  }
  const double qa = PyFloat_AS_DOUBLE(a);
  const double qb = PyFloat_AS_DOUBLE(b);
  const double qc = PyFloat_AS_DOUBLE(c);
  const double d = qb * qb - 4.0 * qa * qc;
  if (d < 0.0) {
    return Py_BuildValue("(OO)", Py_None, Py_None);
  }
  if (d == 0.0) {
    return Py_BuildValue("(dO)", -qb / (2.0 * qa), Py_None);
  }
  const double root = std::sqrt(d);
  double plus = 0.0;
  double minus = 0.0;
  if (qb > 0.0) {
    minus = (-qb - root) / (2.0 * qa);
    plus = qc / (qa * minus);
  } else {
    plus = (-qb + root) / (2.0 * qa);
    minus = qc / (qa * plus);
  }
  return Py_BuildValue("(dd)", plus, minus);
}

PyObject *BarycentreOfPoints(PyObject *points) {
  return Barycentre(points, &ReadPoint);
}

PyObject *BarycentreOfObjects(PyObject *objects) {
  return Barycentre(objects, &ReadPosition);
}

PyObject *RotatePoints(PyObject *points, PyObject *centre, PyObject *rotation) {
  if (!ArgumentsAre(
          {{points, &IsExactList}, {centre, &IsExactVector}, {rotation, &IsExactVector}})) {
    return nullptr;
  }
  float origin[3];
  float cs[3];
  ReadScriptVector(centre, origin);
  ReadScriptVector(rotation, cs);
  for (Py_ssize_t i = 0; i < PyList_GET_SIZE(points); ++i) {
    PyObject *item = PyList_GET_ITEM(points, i);
    if (!IsScriptVector(item)) {
      return WrongArgument(PyExc_TypeError, item);
    }
  }
  for (Py_ssize_t i = 0; i < PyList_GET_SIZE(points); ++i) {
    PyObject *item = PyList_GET_ITEM(points, i);
    float p[3];
    ReadScriptVector(item, p);
    const float x = origin[0] + (p[0] * cs[0] - p[1] * cs[1]);
    const float y = origin[1] + (p[0] * cs[1] + p[1] * cs[0]);
    PyObject *moved = NewScriptVector(x, y, origin[2]);
    if (moved == nullptr) {
      return nullptr;
    }
    PyList_SetItem(points, i, moved);
  }
  Py_RETURN_NONE;
}

PyObject *PointOnCircle(PyObject *arc, PyObject *centre, PyObject *radius, PyObject *target) {
  if (!ArgumentsAre({{arc, &IsExactFloat},
                     {centre, &IsExactVector},
                     {radius, &IsExactFloat},
                     {target, &IsExactVector}})) {
    return nullptr;
  }
  float c[3];
  float t[3];
  ReadScriptVector(centre, c);
  ReadScriptVector(target, t);
  const double r = PyFloat_AS_DOUBLE(radius);
  const double angle =
      std::atan2(double(t[1] - c[1]), double(t[0] - c[0])) + PyFloat_AS_DOUBLE(arc) / r;
  return NewScriptVector(static_cast<float>(c[0] + r * std::cos(angle)),
                         static_cast<float>(c[1] + r * std::sin(angle)), 0.0f);
}

PyObject *TransformOutline(PyObject *points, float tx, float ty, float c, float s) {
  std::vector<TPoint> outline;
  if (!ReadAll(points, outline, &ReadPoint)) {
    return nullptr;
  }
  return OutlineList(outline, tx, ty, c, s);
}

PyObject *PlaceOutline(PyObject *points, PyObject *centre, PyObject *direction, float scale) {
  std::vector<TPoint> read;
  TPoint origin;
  TPoint towards;
  if (!ReadAll(points, read, &ReadPoint) || !ReadPoint(centre, origin) ||
      !ReadPoint(direction, towards)) {
    return nullptr;
  }
  std::vector<TPoint> outline;
  for (const TPoint &p : read) {
    if (outline.empty() || p.X != outline.back().X || p.Y != outline.back().Y ||
        p.Z != outline.back().Z) {
      outline.push_back(p);
    }
  }
  double angle = std::atan2(double(towards.Y), double(towards.X));
  if (angle < 0.0) {
    angle += kFullTurn;
  }
  const auto c = static_cast<float>(std::cos(angle));
  const auto s = static_cast<float>(std::sin(angle));
  return OutlineList(outline, origin.X, origin.Y, c * scale, s * scale);
}

} // namespace Qelvane::Python
