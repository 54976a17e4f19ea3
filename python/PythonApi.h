// The embedded interpreter's C interface, for the sources of this area only. No header that
// another area includes may include it: the simulation libraries and the headless runner never
// see the interpreter, and the engine reaches scripts only through this area's own headers.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <exception>
#include <new>

namespace Qelvane::Python {

// A method table entry's function, whatever its calling convention: the interpreter calls it
// through the convention its flags name, so the cast only changes the declared type.
template <class F> PyCFunction AsMethod(F *function) {
  return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(function));
}

// Runs engine code called from the interpreter: an engine exception must never cross the
// interpreter's frames, so it becomes a script error (MemoryError or RuntimeError with its text)
// and the call answers `failed`.
template <class R, class F> R GuardEngineCall(R failed, F &&body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc &) {
    PyErr_NoMemory();
  } catch (const std::exception &failure) {
    PyErr_SetString(PyExc_RuntimeError, failure.what());
  } catch (...) {
    PyErr_SetString(PyExc_RuntimeError, "unknown engine exception");
  }
  return failed;
}

// Raises the exception class with the object as its one argument, so that the error carries the
// offending object itself (a tuple too stays one argument).
inline void RaiseCarrying(PyObject *exception, PyObject *object) {
  PyObject *instance = PyObject_CallOneArg(exception, object);
  if (instance != nullptr) {
    PyErr_SetObject(exception, instance);
    Py_DECREF(instance);
  }
}

} // namespace Qelvane::Python
