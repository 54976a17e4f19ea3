// The float and sequence conversions of the vector type and the bindings (ScriptVector.h).
#include "python/ScriptVector.h"

#include <cmath>

namespace Qelvane::Python {

namespace {

void SequenceTooLong(int maxCount, PyObject *object) {
  PyErr_Format(PyExc_ValueError, "Sequence is too long (%d items max expected): %R", maxCount,
               object);
}

void SequenceTooShort(int minCount, PyObject *object) {
  PyErr_Format(PyExc_ValueError, "Sequence is too short (%d items min expected): %R", minCount,
               object);
}

bool ConvertFixedSequence(PyObject *object, int minCount, int maxCount, float *out) {
  const Py_ssize_t length = PySequence_Fast_GET_SIZE(object);
  if (length > maxCount) {
    SequenceTooLong(maxCount, object);
    return false;
  }
  if (length < minCount) {
    SequenceTooShort(minCount, object);
    return false;
  }
  PyObject **items = PySequence_Fast_ITEMS(object);
  for (Py_ssize_t i = 0; i < length; ++i) {
    if (!ConvertToFloat32(items[i], out[i])) {
      return false;
    }
  }
  return true;
}

bool ConvertIterable(PyObject *object, int minCount, int maxCount, float *out) {
  PyObject *iterator = PyObject_GetIter(object);
  if (iterator == nullptr) {
    return false;
  }
  int count = 0;
  bool converted = true;
  while (PyObject *item = PyIter_Next(iterator)) {
    if (count >= maxCount) {
      SequenceTooLong(maxCount, object);
      converted = false;
    } else {
      converted = ConvertToFloat32(item, out[count++]);
    }
    Py_DECREF(item);
    if (!converted) {
      break;
    }
  }
  Py_DECREF(iterator);
  if (!converted || PyErr_Occurred() != nullptr) {
    return false;
  }
  if (count < minCount) {
    SequenceTooShort(minCount, object);
    return false;
  }
  for (int i = count; i < maxCount; ++i) {
    out[i] = 0.0f;
  }
  return true;
}

} // namespace

bool ConvertToFloat32(PyObject *object, float &out) {
  const double value = PyFloat_AsDouble(object);
  if (value == -1.0 && PyErr_Occurred() != nullptr) {
    return false;
  }
  if (std::fabs(value) > kLargestFloat32) {
    PyErr_Format(PyExc_ValueError, "Under- or over-flow occurred converting: %R", object);
    return false;
  }
  out = static_cast<float>(value);
  return true;
}

bool ConvertSequenceToFloats(PyObject *object, int minCount, int maxCount, float *out) {
  if (PyList_CheckExact(object) || PyTuple_CheckExact(object)) {
    return ConvertFixedSequence(object, minCount, maxCount, out);
  }
  return ConvertIterable(object, minCount, maxCount, out);
}

bool GetPositionAttribute(PyObject *object, float out[3]) {
  PyObject *position = PyObject_GetAttrString(object, "position");
  if (position == nullptr) {
    return false;
  }
  bool read = true;
  if (IsScriptVector(position)) {
    ReadScriptVector(position, out);
  } else {
    read = ConvertSequenceToFloats(position, 2, 3, out);
  }
  Py_DECREF(position);
  return read;
}

} // namespace Qelvane::Python
