#include "python/gamedesign/GDCondition.h"

#include <algorithm>

namespace Qelvane::IA {

namespace {

// Keeps a notification's copy registered while the notification runs.
class TNotificationScope {
public:
  TNotificationScope(evector<evector<TGDConditionListener *> *> &notifications,
                     evector<TGDConditionListener *> *copy)
      : Notifications(notifications) {
    Notifications.push_back(copy);
  }
  ~TNotificationScope() { Notifications.pop_back(); }
  TNotificationScope(const TNotificationScope &) = delete;
  TNotificationScope &operator=(const TNotificationScope &) = delete;

private:
  evector<evector<TGDConditionListener *> *> &Notifications;
};

} // namespace

TGDCondition::~TGDCondition() {
  for (TGDConditionListener *listener : Listeners) {
    GDDetail::EraseFirst(listener->Conditions, static_cast<TGDCondition *>(this));
  }
}

void TGDCondition::insert_listener(TGDConditionListener *listener) {
  if (!Listeners.Contains(listener)) {
    listener->Conditions.push_back(this);
  }
  Listeners.push_back(listener);
}

void TGDCondition::remove_listener(TGDConditionListener *listener) {
  if (GDDetail::EraseFirst(Listeners, listener) && !Listeners.Contains(listener)) {
    GDDetail::EraseFirst(listener->Conditions, static_cast<TGDCondition *>(this));
  }
}

void TGDCondition::ForgetListener(TGDConditionListener *listener) {
  Listeners.Erase(std::remove(Listeners.begin(), Listeners.end(), listener), Listeners.end());
  for (evector<TGDConditionListener *> *copy : Notifications) {
    std::replace(copy->begin(), copy->end(), listener,
                 static_cast<TGDConditionListener *>(nullptr));
  }
  GDDetail::EraseFirst(listener->Conditions, static_cast<TGDCondition *>(this));
}

void TGDCondition::ReplaceListeners(evector<TGDConditionListener *> &&listeners) {
  for (TGDConditionListener *listener : Listeners) {
    GDDetail::EraseFirst(listener->Conditions, static_cast<TGDCondition *>(this));
  }
  Listeners = std::move(listeners);
  for (TGDConditionListener *listener : Listeners) {
    if (!listener->Conditions.Contains(this)) {
      listener->Conditions.push_back(this);
    }
  }
}

void TGDCondition::SetState(bool state) {
  if (state == State) {
    return;
  }
  State = state;
  // Listeners added or removed by the notices do not change this pass; one that dies is skipped.
  evector<TGDConditionListener *> copy = Listeners;
  TNotificationScope scope(Notifications, &copy);
  for (std::uint32_t i = 0; i < copy.size(); ++i) {
    if (copy[i] != nullptr) {
      copy[i]->ConditionChanged(this);
    }
  }
}

PyObject *TGDCondition::listeners() const {
  return GDDetail::NewScriptList(Listeners);
}

PyObject *TGDCondition::GetPyState() {
  PyObject *state = GDDetail::NewStateDictionary(*this);
  if (state == nullptr) {
    return nullptr;
  }
  if (!GDDetail::SetStolen(state, "cpp_listeners", listeners()) ||
      !GDDetail::SetStolen(state, "cpp_state", PyBool_FromLong(State))) {
    Py_DECREF(state);
    return nullptr;
  }
  return state;
}

bool TGDCondition::SetPyState(PyObject *state) {
  if (!GDDetail::RestorePlainAttributes(*this, state)) {
    return false;
  }
  if (PyObject *value = PyDict_GetItemString(state, "cpp_state")) {
    State = value == Py_True;
  }
  if (PyObject *value = PyDict_GetItemString(state, "cpp_listeners")) {
    evector<TGDConditionListener *> read;
    if (!GDDetail::ReadScriptList(value, GetGDScriptConverters().ToConditionListener,
                                  "TGDConditionListener", read)) {
      return false;
    }
    ReplaceListeners(std::move(read));
  }
  return true;
}

} // namespace Qelvane::IA
