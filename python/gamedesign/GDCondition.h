// A game-design condition: a truth value of the level-design scripts with listeners told when it
// changes. A condition listens to other conditions itself, so scripts build graphs of them; the
// three condition kinds over a side's units, a unit group or a variable also listen to variables
// (their evaluation lives in the scripts). The state survives saves through the scripts'
// pickling (GetPyState, SetPyState). Simulation thread, inside script calls.
#pragma once

#include "python/gamedesign/GDListeners.h"

namespace Qelvane::IA {

class TGDCondition : public TGDConditionListener, public TGDLevelDesignObject {
public:
  TGDCondition() = default;
  // Leaves its listeners' bookkeeping.
  ~TGDCondition() override;

  // Appends the listener (the same one may appear several times).
  virtual void insert_listener(TGDConditionListener *listener);
  // Removes the first occurrence; nothing when absent.
  virtual void remove_listener(TGDConditionListener *listener);
  virtual bool GetState() const { return State; }
  // The script object's attributes with "cpp_listeners" and "cpp_state" (a new dictionary), or
  // null with the error set.
  virtual PyObject *GetPyState();
  // Restores a state made by GetPyState: plain attributes, the state (true only for True, no
  // notification), then the listeners; false with the error set (what was applied stays).
  virtual bool SetPyState(PyObject *state);

  // Stores a changed state and tells every listener of a copy of the list, in order.
  void SetState(bool state);
  // Accepted; does nothing.
  void AssertNoMoreListeners() {}
  // A new list of the listeners' script objects, in order (None for one without).
  PyObject *listeners() const;
  // The listeners, in order (for the engine and tests).
  const evector<TGDConditionListener *> &GetListeners() const { return Listeners; }

private:
  friend class TGDConditionListener;
  // A dying listener: every occurrence goes, and notifications in progress skip it.
  void ForgetListener(TGDConditionListener *listener);
  void ReplaceListeners(evector<TGDConditionListener *> &&listeners);

  evector<TGDConditionListener *> Listeners;
  bool State = false;
  // The listener copies that notifications in progress walk.
  evector<evector<TGDConditionListener *> *> Notifications;
};

class TGDVariableListener;

// A condition over the units of a side, written in scripts.
class TGDConditionUnitCampWithFilter : public TGDCondition, public TGDVariableListener {};
// A condition over a unit group, written in scripts.
class TGDConditionUnitGroupWithFilter : public TGDCondition, public TGDVariableListener {};
// A condition over a variable, written in scripts.
class TGDConditionVariable : public TGDCondition, public TGDVariableListener {};

} // namespace Qelvane::IA
