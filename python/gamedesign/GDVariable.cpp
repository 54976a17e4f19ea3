#include "python/gamedesign/GDVariable.h"

namespace Qelvane::IA {

TGDVariableWithEvent::~TGDVariableWithEvent() {
  for (TGDVariableListener *listener : Listeners) {
    GDDetail::EraseFirst(listener->Variables, static_cast<TGDVariableWithEvent *>(this));
  }
}

void TGDVariableWithEvent::insert_listener(TGDVariableListener *listener) {
  AddListener(listener);
}

void TGDVariableWithEvent::AddListener(TGDVariableListener *listener) {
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

void TGDVariableWithEvent::ForgetListener(TGDVariableListener *listener) {
  remove_listener(listener);
}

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

PyObject *TGDVariableWithEvent::listeners() const {
  return GDDetail::NewScriptList(Listeners);
}

PyObject *TGDVariableWithEvent::GetPyState() {
  PyObject *state = GDDetail::NewStateDictionary(*this);
  if (state != nullptr && !GDDetail::SetStolen(state, "cpp_listeners", listeners())) {
    Py_CLEAR(state);
  }
  return state;
}

bool TGDVariableWithEvent::SetPyState(PyObject *state) {
  return GDDetail::RestorePlainAttributes(*this, state) && RestoreListeners(state);
}

bool TGDVariableWithEvent::RestoreListeners(PyObject *state) {
  if (PyObject *value = PyDict_GetItemString(state, "cpp_listeners")) {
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
      AddListener(listener);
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
  if (!GDDetail::RestorePlainAttributes(*this, state)) {
    return false;
  }
  PyObject *value = PyDict_GetItemString(state, "cpp_value");
  if (value != nullptr && !GDDetail::ReadInt32(value, Value)) {
    return false;
  }
  return RestoreListeners(state);
}

} // namespace Qelvane::IA
