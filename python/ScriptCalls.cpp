#include "python/ScriptCalls.h"

#include "ia/orders/ItemFinishedHook.h"
#include "python/InterpreterLock.h"
#include "python/PythonApi.h"
#include "python/SaveableWrapperTypes.h"

#include <string_view>

namespace Qelvane::Python {

namespace {

PyObject *ImportByName(std::string_view name) {
  PyObject *text = PyUnicode_FromStringAndSize(name.data(), static_cast<Py_ssize_t>(name.size()));
  if (text == nullptr) {
    return nullptr;
  }
  PyObject *module = PyImport_Import(text);
  Py_DECREF(text);
  return module;
}

PyObject *AttributeByName(PyObject *object, std::string_view name) {
  PyObject *text = PyUnicode_FromStringAndSize(name.data(), static_cast<Py_ssize_t>(name.size()));
  if (text == nullptr) {
    return nullptr;
  }
  PyObject *attribute = PyObject_GetAttr(object, text);
  Py_DECREF(text);
  return attribute;
}

void ItemFinishedUnderLock(std::int32_t item, IA::TAbstractSaveable *object) {
  TScopedInterpreterLock lock;
  NotifyItemFinished(item, object);
}

} // namespace

_object *ResolveScriptName(const char *dottedName) {
  const std::string_view name(dottedName);
  std::size_t end = name.find('.');
  PyObject *current = ImportByName(name.substr(0, end));
  while (current != nullptr && end != std::string_view::npos) {
    const std::size_t start = end + 1;
    end = name.find('.', start);
    const std::string_view component = name.substr(start, end - start);
    PyObject *next = AttributeByName(current, component);
    if (next == nullptr && PyErr_ExceptionMatches(PyExc_AttributeError)) {
      // A sub-module not imported yet: importing it puts it in place on its package.
      PyErr_Clear();
      PyObject *module = ImportByName(name.substr(0, end));
      if (module != nullptr) {
        Py_DECREF(module);
        next = AttributeByName(current, component);
      }
    }
    Py_DECREF(current);
    current = next;
  }
  return current;
}

void CallScriptFunction(const char *dottedName, int argumentCount, _object *const *arguments) {
  PyObject *tuple = PyTuple_New(argumentCount);
  bool complete = tuple != nullptr;
  for (int i = 0; i < argumentCount; ++i) {
    if (arguments[i] == nullptr) {
      complete = false;
    } else if (tuple != nullptr) {
      PyTuple_SET_ITEM(tuple, i, arguments[i]);
    } else {
      Py_DECREF(arguments[i]);
    }
  }
  if (complete) {
    if (PyObject *function = ResolveScriptName(dottedName)) {
      PyObject *result = PyObject_Call(function, tuple, nullptr);
      Py_XDECREF(result);
      Py_DECREF(function);
    }
  } else if (PyErr_Occurred() == nullptr) {
    PyErr_SetString(PyExc_SystemError, "a script call argument is missing");
  }
  Py_XDECREF(tuple);
  if (PyErr_Occurred() != nullptr) {
    PyErr_PrintEx(0);
  }
}

void NotifyItemFinished(std::int32_t item, IA::TAbstractSaveable *side) {
  PyObject *arguments[2] = {PyLong_FromLong(item), ScriptObjectForSaveable(side)};
  CallScriptFunction(kItemFinishedFunction, 2, arguments);
}

void InstallItemFinishedHook() {
  IA::SetItemFinishedHook(&ItemFinishedUnderLock);
}

void RemoveItemFinishedHook() {
  IA::SetItemFinishedHook(nullptr);
}

} // namespace Qelvane::Python
