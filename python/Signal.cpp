#include "python/Signal.h"

#include <string>
#include <vector>

namespace Qelvane::Python {

namespace {

constexpr const char *kNoReduceAttribute = "__no_reduce_in_signal__";

PyObject *AssertionFailure(const char *text) {
  PyErr_SetString(PyExc_AssertionError, text);
  return nullptr;
}

PyObject *EntryFunction(PyObject *entry) {
  return PyTuple_GET_ITEM(entry, 0);
}
// The instance of an entry (borrowed), None when it died.
PyObject *EntryTarget(PyObject *entry) {
  return PyWeakref_GetObject(PyTuple_GET_ITEM(entry, 1));
}

// 1 when the entry's instance lives and is true, 0 when not, -1 with the error set.
int IsAlive(PyObject *entry) {
  PyObject *target = EntryTarget(entry);
  if (target == nullptr) {
    return -1;
  }
  if (target == Py_None) {
    return 0;
  }
  Py_INCREF(target);
  const int alive = PyObject_IsTrue(target);
  Py_DECREF(target);
  return alive;
}

bool HasAttribute(PyObject *object, const char *name) {
  const int has = PyObject_HasAttrString(object, name);
  return has == 1;
}

} // namespace

TSignal::~TSignal() {
  if (ScriptObject != nullptr) {
    DetachSignalScriptObject(ScriptObject);
  }
  Py_CLEAR(Slots);
}

template <class Visitor> bool TSignal::Walk(bool collapse, Visitor &&visit) {
  if (Slots == nullptr) {
    return true;
  }
  PyObject *held = Slots;
  Py_INCREF(held);
  bool complete = true;
  if (PyList_CheckExact(held)) {
    for (Py_ssize_t i = 0; complete && i < PyList_GET_SIZE(held);) {
      PyObject *entry = PyList_GET_ITEM(held, i);
      Py_INCREF(entry);
      const int alive = IsAlive(entry);
      if (alive < 0) {
        complete = false;
      } else if (alive == 1) {
        complete = visit(entry, i);
        ++i;
      } else {
        complete = PyList_SetSlice(held, i, i + 1, nullptr) == 0;
      }
      Py_DECREF(entry);
    }
    if (complete && collapse && Slots == held) {
      if (PyList_GET_SIZE(held) == 0) {
        Py_CLEAR(Slots);
      } else if (PyList_GET_SIZE(held) == 1) {
        PyObject *single = PyList_GET_ITEM(held, 0);
        Py_INCREF(single);
        Py_SETREF(Slots, single);
      }
    }
  } else {
    const int alive = IsAlive(held);
    if (alive < 0) {
      complete = false;
    } else if (alive == 1) {
      complete = visit(held, 0);
    } else if (Slots == held) {
      Py_CLEAR(Slots);
    }
  }
  Py_DECREF(held);
  return complete;
}

Py_ssize_t TSignal::Find(PyObject *method, bool collapse) {
  PyObject *function = PyMethod_GET_FUNCTION(method);
  PyObject *self = PyMethod_GET_SELF(method);
  Py_ssize_t found = -1;
  const bool walked = Walk(collapse, [&](PyObject *entry, Py_ssize_t index) {
    if (EntryFunction(entry) == function && EntryTarget(entry) == self) {
      found = index;
    }
    return true;
  });
  return walked ? found : -2;
}

PyObject *TSignal::Connect(PyObject *method) {
  if (Locked != 0) {
    return AssertionFailure("You cannot connect to a locked slot!");
  }
  if (!PyMethod_Check(method)) {
    return AssertionFailure("You can only connect bound methods!");
  }
  const Py_ssize_t found = Find(method, false);
  if (found == -2) {
    return nullptr;
  }
  if (found >= 0) {
    return AssertionFailure("Already connected to slot!");
  }
  PyObject *function = PyMethod_GET_FUNCTION(method);
  PyObject *self = PyMethod_GET_SELF(method);
  if (!HasAttribute(self, kNoReduceAttribute)) {
    PyObject *name = PyObject_GetAttrString(function, "__name__");
    PyObject *bound = name != nullptr ? PyObject_GetAttr(self, name) : nullptr;
    if (bound == nullptr) {
      PyErr_Clear();
      PyObject *text = name != nullptr ? PyObject_Str(name) : nullptr;
      PyErr_Clear();
      PyErr_Format(PyExc_AssertionError, "cannot connect private method '%s'",
                   text != nullptr ? PyUnicode_AsUTF8(text) : "?");
      Py_XDECREF(text);
      Py_XDECREF(name);
      return nullptr;
    }
    Py_DECREF(bound);
    Py_DECREF(name);
  }
  PyObject *reference = PyWeakref_NewRef(self, nullptr);
  if (reference == nullptr) {
    return nullptr;
  }
  PyObject *entry = PyTuple_Pack(2, function, reference);
  Py_DECREF(reference);
  if (entry == nullptr) {
    return nullptr;
  }
  if (Slots == nullptr) {
    Slots = entry;
  } else if (PyList_CheckExact(Slots)) {
    const int failed = PyList_Append(Slots, entry);
    Py_DECREF(entry);
    if (failed != 0) {
      return nullptr;
    }
  } else {
    PyObject *list = PyList_New(2);
    if (list == nullptr) {
      Py_DECREF(entry);
      return nullptr;
    }
    PyList_SET_ITEM(list, 0, Slots);
    PyList_SET_ITEM(list, 1, entry);
    Slots = list;
  }
  Py_RETURN_NONE;
}

Py_ssize_t TSignal::FindBoundMethod(PyObject *method) {
  if (!PyMethod_Check(method)) {
    AssertionFailure("You can only connect bound methods!");
    return -2;
  }
  return Find(method, true);
}

PyObject *TSignal::Disconnect(PyObject *method) {
  const Py_ssize_t found = FindBoundMethod(method);
  if (found == -2) {
    return nullptr;
  }
  if (found >= 0) {
    if (PyList_CheckExact(Slots)) {
      if (PyList_SetSlice(Slots, found, found + 1, nullptr) != 0) {
        return nullptr;
      }
      if (PyList_GET_SIZE(Slots) == 0) {
        Py_CLEAR(Slots);
      } else if (PyList_GET_SIZE(Slots) == 1) {
        PyObject *single = PyList_GET_ITEM(Slots, 0);
        Py_INCREF(single);
        Py_SETREF(Slots, single);
      }
    } else {
      Py_CLEAR(Slots);
    }
    Py_RETURN_NONE;
  }
  const int connectedInstanceTrue = PyObject_IsTrue(PyMethod_GET_SELF(method));
  if (connectedInstanceTrue < 0) {
    return nullptr;
  }
  if (connectedInstanceTrue == 1) {
    return AssertionFailure("Not connected to slot!");
  }
  Py_RETURN_NONE;
}

PyObject *TSignal::IsConnected(PyObject *method) {
  const Py_ssize_t found = FindBoundMethod(method);
  if (found == -2) {
    return nullptr;
  }
  return PyBool_FromLong(found >= 0);
}

PyObject *TSignal::Emit(PyObject *args) {
  if (PyErr_Occurred() != nullptr) {
    PyErr_PrintEx(0);
  }
  std::vector<PyObject *> snapshot;
  const auto release = [&snapshot] {
    for (PyObject *entry : snapshot) {
      Py_DECREF(entry);
    }
    snapshot.clear();
  };
  const bool walked = Walk(true, [&](PyObject *entry, Py_ssize_t) {
    Py_INCREF(entry);
    snapshot.push_back(entry);
    return true;
  });
  if (!walked) {
    release();
    return nullptr;
  }
  const Py_ssize_t argumentCount = PyTuple_GET_SIZE(args);
  for (PyObject *entry : snapshot) {
    const int alive = IsAlive(entry);
    if (alive <= 0) {
      if (alive < 0) {
        release();
        return nullptr;
      }
      continue;
    }
    PyObject *call = PyTuple_New(argumentCount + 1);
    if (call == nullptr) {
      release();
      return nullptr;
    }
    PyObject *target = EntryTarget(entry);
    Py_INCREF(target);
    PyTuple_SET_ITEM(call, 0, target);
    for (Py_ssize_t i = 0; i < argumentCount; ++i) {
      PyObject *argument = PyTuple_GET_ITEM(args, i);
      Py_INCREF(argument);
      PyTuple_SET_ITEM(call, i + 1, argument);
    }
    PyObject *result = PyObject_Call(EntryFunction(entry), call, nullptr);
    Py_DECREF(call);
    if (result == nullptr) {
      release();
      return nullptr;
    }
    Py_DECREF(result);
  }
  release();
  if (PyErr_Occurred() != nullptr) {
    PyErr_PrintEx(0);
  }
  Py_RETURN_NONE;
}

PyObject *TSignal::Repr() {
  std::string text;
  bool first = true;
  const bool walked = Walk(true, [&](PyObject *entry, Py_ssize_t) {
    PyObject *part =
        PyUnicode_FromFormat("WeakMethodRef(%R, %R)", EntryFunction(entry), EntryTarget(entry));
    const char *utf8 = part != nullptr ? PyUnicode_AsUTF8(part) : nullptr;
    if (utf8 != nullptr) {
      text += first ? "" : ", ";
      text += utf8;
      first = false;
    }
    Py_XDECREF(part);
    return utf8 != nullptr;
  });
  if (!walked) {
    return nullptr;
  }
  return PyUnicode_FromFormat("Signal([%s])", text.c_str());
}

PyObject *TSignal::GetState() {
  PyObject *pairs = PyList_New(0);
  if (pairs == nullptr) {
    return nullptr;
  }
  const bool walked = Walk(true, [&](PyObject *entry, Py_ssize_t) {
    PyObject *target = EntryTarget(entry);
    if (HasAttribute(target, kNoReduceAttribute)) {
      return true;
    }
    PyObject *name = PyObject_GetAttrString(EntryFunction(entry), "__name__");
    PyObject *pair = name != nullptr ? PyTuple_Pack(2, name, target) : nullptr;
    Py_XDECREF(name);
    const bool added = pair != nullptr && PyList_Append(pairs, pair) == 0;
    Py_XDECREF(pair);
    return added;
  });
  if (!walked) {
    Py_DECREF(pairs);
    return nullptr;
  }
  PyObject *state = Py_BuildValue("(NO)", pairs, Locked != 0 ? Py_True : Py_False);
  return state;
}

PyObject *TSignal::SetState(PyObject *state) {
  if (!PyTuple_CheckExact(state) || PyTuple_GET_SIZE(state) != 2 ||
      !PyList_CheckExact(PyTuple_GET_ITEM(state, 0))) {
    PyErr_Format(PyExc_RuntimeError, "invalid state: %R", state);
    return nullptr;
  }
  PyObject *pairs = PyTuple_GET_ITEM(state, 0);
  Py_INCREF(pairs);
  PyObject *failed = nullptr;
  for (Py_ssize_t i = 0; failed == nullptr && i < PyList_GET_SIZE(pairs); ++i) {
    PyObject *pair = PyList_GET_ITEM(pairs, i);
    if (!PyTuple_CheckExact(pair) || PyTuple_GET_SIZE(pair) != 2) {
      RaiseCarrying(PyExc_ValueError, pair);
      failed = pair;
      break;
    }
    PyObject *method = PyObject_GetAttr(PyTuple_GET_ITEM(pair, 1), PyTuple_GET_ITEM(pair, 0));
    PyObject *connected = method != nullptr ? Connect(method) : nullptr;
    Py_XDECREF(method);
    if (connected == nullptr) {
      failed = pair;
    }
    Py_XDECREF(connected);
  }
  Py_DECREF(pairs);
  if (failed != nullptr) {
    return nullptr;
  }
  const int locked = PyObject_IsTrue(PyTuple_GET_ITEM(state, 1));
  if (locked < 0) {
    return nullptr;
  }
  Locked = static_cast<std::uint32_t>(locked);
  Py_RETURN_NONE;
}

} // namespace Qelvane::Python
