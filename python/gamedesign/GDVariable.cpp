#include "python/gamedesign/GDVariable.h"

namespace Qelvane::IA {

TGDVariableWithEvent::~TGDVariableWithEvent() {
  for (TGDVariableListener *listener : Listeners) {
    GDDetail::EraseFirst(listener->Variables, static_cast<TGDVariableWithEvent *>(this));
  }
}

void TGDVariableWithEvent::insert_listener(TGDVariableListener *listener) {
  if (!Listeners.Contains(listener)) {
    Listeners.push_back(listener);
    listener->Variables.push_back(this);
  }
}

void TGDVariableWithEvent::remove_listener(TGDVariableListener *listener) {
  if (GDDetail::EraseFirst(Listeners, listener)) {
    GDDetail::EraseFirst(listener->Variables, static_cast<TGDVariableWithEvent *>(this));
  }
  for (TGDVariableListener *&entry : WakeUpPass) {
    if (entry == listener) {
      entry = nullptr;
    }
  }
}

void TGDVariableWithEvent::ForgetListener(TGDVariableListener *listener) { remove_listener(listener); }

void TGDVariableWithEvent::wakeup_listeners() {
  WakeUpPass = Listeners;
  // The count is read anew at each step: a nested wake-up empties the list and ends this pass.
  for (std::uint32_t i = 0; i < WakeUpPass.size(); ++i) {
    if (TGDVariableListener *listener = WakeUpPass[i]) {
      listener->VariableChanged(this);
    }
  }
  WakeUpPass.ClearKeepingStorage();
}

bool TGDVariableWithEvent::call_post_init_before_unit_spawn(PyObject *argument,
                                                            PyObject *visited) {
  bool run = false;
  if (!GDDetail::EnterVisit(*this, visited, run)) {
    return false;
  }
  if (run) {
    post_init_before_unit_spawn(argument, visited);
  }
  return true;
}

bool TGDVariableWithEvent::call_post_init_after_world_creation_IFN(PyObject *argument,
                                                                   PyObject *visited) {
  bool run = false;
  if (!GDDetail::EnterVisit(*this, visited, run)) {
    return false;
  }
  if (run) {
    post_init_after_world_creation(argument, visited);
  }
  return true;
}

void TGDVariableWithEvent::post_init_before_unit_spawn(PyObject *, PyObject *) {}
void TGDVariableWithEvent::post_init_after_world_creation(PyObject *, PyObject *) {}
void TGDVariableWithEvent::before_world_kill() {}
void TGDVariableWithEvent::after_before_world_kill() {}

PyObject *TGDVariableWithEvent::listeners() const { return GDDetail::NewScriptList(Listeners); }

PyObject *TGDVariableWithEvent::GetPyState() {
  PyObject *state = GDDetail::NewStateDictionary(*this);
  if (state != nullptr && !GDDetail::SetStolen(state, "cpp_listeners", listeners())) {
    Py_CLEAR(state);
  }
  return state;
}

bool TGDVariableWithEvent::SetPyState(PyObject *state) {
  if (!PyDict_Check(state)) {
    PyErr_SetString(PyExc_TypeError, "the state must be a dictionary");
    return false;
  }
  return GDDetail::RestorePlainAttributes(*this, state) && RestoreListeners(state);
}

bool TGDVariableWithEvent::RestoreListeners(PyObject *state) {
  PyObject *key = nullptr;
  PyObject *value = nullptr;
  Py_ssize_t position = 0;
  while (PyDict_Next(state, &position, &key, &value)) {
    if (!GDDetail::IsKey(key, "cpp_listeners")) {
      continue;
    }
    evector<TGDVariableListener *> read;
    if (!GDDetail::ReadScriptList(value, GetGDScriptConverters().ToVariableListener,
                                  "TGDVariableListener", read)) {
      return false;
    }
    for (TGDVariableListener *listener : Listeners) {
      GDDetail::EraseFirst(listener->Variables, static_cast<TGDVariableWithEvent *>(this));
    }
    Listeners.Clear();
    // Each listener at most once, as insert_listener keeps them.
    for (TGDVariableListener *listener : read) {
      insert_listener(listener);
    }
  }
  return true;
}

void TGDVariableInteger::SetValue(std::int32_t value) {
  if (value == Value) {
    return;
  }
  Value = value;
  wakeup_listeners();
}

PyObject *TGDVariableInteger::GetPyState() {
  PyObject *state = TGDVariableWithEvent::GetPyState();
  if (state != nullptr && !GDDetail::SetStolen(state, "cpp_value", PyLong_FromLong(Value))) {
    Py_CLEAR(state);
  }
  return state;
}

bool TGDVariableInteger::SetPyState(PyObject *state) {
  if (!PyDict_Check(state)) {
    PyErr_SetString(PyExc_TypeError, "the state must be a dictionary");
    return false;
  }
  if (!GDDetail::RestorePlainAttributes(*this, state)) {
    return false;
  }
  PyObject *key = nullptr;
  PyObject *value = nullptr;
  Py_ssize_t position = 0;
  while (PyDict_Next(state, &position, &key, &value)) {
    if (GDDetail::IsKey(key, "cpp_value") && !GDDetail::ReadInt32(value, Value)) {
      return false;
    }
  }
  return RestoreListeners(state);
}

} // namespace Qelvane::IA
