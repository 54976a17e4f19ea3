#include "python/gamedesign/GDScriptObject.h"

#include <cstring>

namespace Qelvane::IA {

namespace {

TGDScriptConverters g_Converters;

// Native state keys begin with it; shorter keys are plain attributes.
constexpr const char *kNativeKeyPrefix = "cpp_";
constexpr std::size_t kNativeKeyPrefixLength = 4;

} // namespace

PyObject *TGDScriptObject::NewScriptReference() const {
  PyObject *object = ScriptObject != nullptr ? ScriptObject : Py_None;
  Py_INCREF(object);
  return object;
}

void SetGDScriptConverters(const TGDScriptConverters &converters) {
  g_Converters = converters;
}

const TGDScriptConverters &GetGDScriptConverters() {
  return g_Converters;
}

namespace GDDetail {

PyObject *NewStateDictionary(const TGDScriptObject &object) {
  PyObject *script = object.GetScriptObject();
  if (script == nullptr) {
    return PyDict_New();
  }
  PyObject *attributes = PyObject_GetAttrString(script, "__dict__");
  if (attributes == nullptr) {
    PyErr_Clear();
    return PyDict_New();
  }
  PyObject *copy = PyDict_Check(attributes) ? PyDict_Copy(attributes) : PyDict_New();
  Py_DECREF(attributes);
  return copy;
}

bool RestorePlainAttributes(const TGDScriptObject &object, PyObject *state) {
  if (!PyDict_Check(state)) {
    PyErr_SetString(PyExc_TypeError, "the state must be a dictionary");
    return false;
  }
  PyObject *key = nullptr;
  PyObject *value = nullptr;
  Py_ssize_t position = 0;
  while (PyDict_Next(state, &position, &key, &value)) {
    const char *text = PyUnicode_Check(key) ? PyUnicode_AsUTF8(key) : nullptr;
    const bool native = text != nullptr && std::strlen(text) > kNativeKeyPrefixLength &&
                        std::strncmp(text, kNativeKeyPrefix, kNativeKeyPrefixLength) == 0;
    if (native) {
      continue;
    }
    PyObject *script = object.GetScriptObject();
    if (script == nullptr) {
      PyErr_SetString(PyExc_RuntimeError, "the object has no script object");
      return false;
    }
    if (PyObject_SetAttr(script, key, value) < 0) {
      return false;
    }
  }
  return true;
}

bool SetStolen(PyObject *dictionary, const char *key, PyObject *value) {
  if (value == nullptr) {
    return false;
  }
  const int failed = PyDict_SetItemString(dictionary, key, value);
  Py_DECREF(value);
  return failed == 0;
}

bool ReadInt32(PyObject *value, std::int32_t &out) {
  int converted = 0;
  if (!PyArg_Parse(value, "i", &converted)) {
    return false;
  }
  out = converted;
  return true;
}

void RaiseExpected(const char *expected, PyObject *object) {
  PyErr_Format(PyExc_ValueError, "expected an '%s' got an '%s'", expected,
               Py_TYPE(object)->tp_name);
}

} // namespace GDDetail

bool TGDLevelDesignObject::EnterVisit(PyObject *visited, bool &run) const {
  run = false;
  if (!PySet_Check(visited)) {
    PyErr_SetString(PyExc_TypeError, "the visited objects must be a set");
    return false;
  }
  PyObject *script = GetScriptObject();
  if (script == nullptr) {
    run = true;
    return true;
  }
  const int present = PySet_Contains(visited, script);
  if (present < 0) {
    return false;
  }
  if (present == 1) {
    return true;
  }
  if (PySet_Add(visited, script) < 0) {
    return false;
  }
  run = true;
  return true;
}

bool TGDLevelDesignObject::call_post_init_before_unit_spawn(PyObject *argument, PyObject *visited) {
  bool run = false;
  if (!EnterVisit(visited, run)) {
    return false;
  }
  if (run) {
    post_init_before_unit_spawn(argument, visited);
  }
  return true;
}

bool TGDLevelDesignObject::call_post_init_after_world_creation_IFN(PyObject *argument,
                                                                   PyObject *visited) {
  bool run = false;
  if (!EnterVisit(visited, run)) {
    return false;
  }
  if (run) {
    post_init_after_world_creation(argument, visited);
  }
  return true;
}

void TGDLevelDesignObject::post_init_before_unit_spawn(PyObject *, PyObject *) {}
void TGDLevelDesignObject::post_init_after_world_creation(PyObject *, PyObject *) {}
void TGDLevelDesignObject::before_world_kill() {}
void TGDLevelDesignObject::after_before_world_kill() {}

} // namespace Qelvane::IA
