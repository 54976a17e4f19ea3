#include "python/InterpreterObjects.h"

#include <algorithm>
#include <vector>

namespace Qelvane::Python {

namespace {

// Touched only with the interpreter lock held.
std::vector<PyObject **> &InterpreterSlots() {
  static std::vector<PyObject **> slots;
  return slots;
}

std::vector<void (*)()> &InterpreterCleanups() {
  static std::vector<void (*)()> cleanups;
  return cleanups;
}

} // namespace

void RegisterInterpreterCleanup(void (*cleanup)()) {
  std::vector<void (*)()> &cleanups = InterpreterCleanups();
  if (std::find(cleanups.begin(), cleanups.end(), cleanup) == cleanups.end()) {
    cleanups.push_back(cleanup);
  }
}

void RegisterInterpreterSlot(PyObject **slot) {
  std::vector<PyObject **> &slots = InterpreterSlots();
  if (std::find(slots.begin(), slots.end(), slot) == slots.end()) {
    slots.push_back(slot);
  }
}

void ClearInterpreterSlots() {
  for (void (*cleanup)() : InterpreterCleanups()) {
    cleanup();
  }
  // A slot's object may own others held in later slots; clearing in reverse registration order
  // drops dependents first.
  std::vector<PyObject **> &slots = InterpreterSlots();
  for (auto it = slots.rbegin(); it != slots.rend(); ++it) {
    Py_CLEAR(**it);
  }
}

PyTypeObject *GetOrCreateType(PyObject **slot, PyType_Spec &spec, const char *module) {
  if (*slot != nullptr) {
    return reinterpret_cast<PyTypeObject *>(*slot);
  }
  PyObject *type = PyType_FromSpec(&spec);
  if (type == nullptr) {
    return nullptr;
  }
  if (module != nullptr) {
    PyObject *name = PyUnicode_FromString(module);
    const int failed = name == nullptr || PyObject_SetAttrString(type, "__module__", name) < 0;
    Py_XDECREF(name);
    if (failed) {
      Py_DECREF(type);
      return nullptr;
    }
  }
  RegisterInterpreterSlot(slot);
  *slot = type;
  return reinterpret_cast<PyTypeObject *>(type);
}

} // namespace Qelvane::Python
