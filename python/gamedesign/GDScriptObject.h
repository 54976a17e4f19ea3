// What every game-design object (conditions, variables, operators, listeners) shares with the
// scripts: a borrowed reference to its script object, set by the script class that wraps it (the
// generated bindings; a test-only wrapper until they exist). The script object carries the
// level-design attributes that pickling saves beside the native state. The wrapper also tells this
// layer how to find the native object of a script object, which restoring a saved state needs.
#pragma once

#include "core/runtime/Vector.h"
#include "python/PythonApi.h"

#include <cstdint>

namespace Qelvane::IA {

class TGDConditionListener;
class TGDVariableListener;
class TGDVariableInteger;

class TGDScriptObject {
public:
  virtual ~TGDScriptObject() = default;

  // The script object (borrowed), or null.
  PyObject *GetScriptObject() const { return ScriptObject; }
  void SetScriptObject(PyObject *object) { ScriptObject = object; }

  // The script object for a script list: a new reference, None when there is none.
  PyObject *NewScriptReference() const;

protected:
  TGDScriptObject() = default;

private:
  PyObject *ScriptObject = nullptr;
};

// What conditions and variables share: the level-design hooks that scripts override, and their
// visit-once wrappers, which let level-design scripts walk a graph of conditions and variables
// that refer to each other and run each hook once.
class TGDLevelDesignObject : public virtual TGDScriptObject {
public:
  // Runs post_init_before_unit_spawn unless the script object is in the visit set (a script set),
  // adding it; false with the interpreter's error set.
  virtual bool call_post_init_before_unit_spawn(PyObject *argument, PyObject *visited);
  // The same for post_init_after_world_creation.
  virtual bool call_post_init_after_world_creation_IFN(PyObject *argument, PyObject *visited);
  // Level-design hooks, empty here, overridden by scripts.
  virtual void post_init_before_unit_spawn(PyObject *argument, PyObject *visited);
  virtual void post_init_after_world_creation(PyObject *argument, PyObject *visited);
  virtual void before_world_kill();
  virtual void after_before_world_kill();

private:
  // False with the error set, else whether the hook is to run.
  bool EnterVisit(PyObject *visited, bool &run) const;
};

// The wrapper's conversions from script objects to native objects: null when the object is not a
// script object of that class.
struct TGDScriptConverters {
  TGDConditionListener *(*ToConditionListener)(PyObject *object) = nullptr;
  TGDVariableListener *(*ToVariableListener)(PyObject *object) = nullptr;
  TGDVariableInteger *(*ToVariableInteger)(PyObject *object) = nullptr;
};

// Installs the wrapper's conversions (for the interpreter run).
void SetGDScriptConverters(const TGDScriptConverters &converters);
const TGDScriptConverters &GetGDScriptConverters();

namespace GDDetail {

// A new dictionary: a copy of the script object's "__dict__" (empty without one); null with the
// error set.
PyObject *NewStateDictionary(const TGDScriptObject &object);
// Checks that the state is a dictionary, then sets the entries whose keys are 4 characters or
// fewer or do not begin with "cpp_" as attributes of the script object; false with the error set.
bool RestorePlainAttributes(const TGDScriptObject &object, PyObject *state);
// Adds the value under the key, taking over the value's reference; false with the error set.
bool SetStolen(PyObject *dictionary, const char *key, PyObject *value);
// The int32 of a state value through the interpreter's integer conversion; false with its error.
bool ReadInt32(PyObject *value, std::int32_t &out);
// ValueError "expected an '<expected>' got an '<type of object>'".
void RaiseExpected(const char *expected, PyObject *object);

// Removes the first occurrence of the pointer; false when absent.
template <class T> bool EraseFirst(evector<T *> &pointers, T *pointer) {
  for (std::uint32_t i = 0; i < pointers.size(); ++i) {
    if (pointers[i] == pointer) {
      pointers.EraseAt(i);
      return true;
    }
  }
  return false;
}

// A new script list of the objects' script objects, in order (None for one without).
template <class Object> PyObject *NewScriptList(const evector<Object *> &objects) {
  PyObject *list = PyList_New(static_cast<Py_ssize_t>(objects.size()));
  for (std::uint32_t i = 0; list != nullptr && i < objects.size(); ++i) {
    PyList_SET_ITEM(list, i, objects[i]->NewScriptReference());
  }
  return list;
}

// Reads a list or tuple (by index) or any iterable of script objects into native pointers; false
// with ValueError "expected an '<expected>' got an '<type>'" at the first element that is not a
// script object of the expected class (`out` then holds the elements before it).
template <class Object>
bool ReadScriptList(PyObject *value, Object *(*convert)(PyObject *), const char *expected,
                    evector<Object *> &out) {
  PyObject *items = PySequence_Fast(value, "the listeners must be iterable");
  if (items == nullptr) {
    return false;
  }
  bool complete = true;
  for (Py_ssize_t i = 0; complete && i < PySequence_Fast_GET_SIZE(items); ++i) {
    PyObject *item = PySequence_Fast_GET_ITEM(items, i);
    Object *object = convert != nullptr ? convert(item) : nullptr;
    if (object == nullptr) {
      RaiseExpected(expected, item);
      complete = false;
    } else {
      out.push_back(object);
    }
  }
  Py_DECREF(items);
  return complete;
}

} // namespace GDDetail

} // namespace Qelvane::IA
