// Game-design variables: an integer of the level-design scripts whose listeners are woken when
// its value changes, each listener at most once per wake-up. A listener removed (or dying) while
// the listeners are being woken is skipped; a listener that changes the variable again starts a
// nested wake-up that replaces the pass in progress (the outer pass then ends). The value
// survives saves through the scripts' pickling. Simulation thread, inside script calls.
#pragma once

#include "python/gamedesign/GDListeners.h"

#include <cstdint>

namespace Qelvane::IA {

class TGDVariable : public virtual TGDScriptObject {
public:
  TGDVariable() = default;
  virtual ~TGDVariable() = default;
  TGDVariable(const TGDVariable &) = delete;
  TGDVariable &operator=(const TGDVariable &) = delete;
};

class TGDVariableWithEvent : public TGDVariable, public TGDLevelDesignObject {
public:
  TGDVariableWithEvent() = default;
  // Leaves its listeners' bookkeeping.
  ~TGDVariableWithEvent() override;

  // Appends the listener unless it is there already.
  virtual void insert_listener(TGDVariableListener *listener);
  // Removes the listener; a wake-up in progress skips it.
  virtual void remove_listener(TGDVariableListener *listener);
  // Calls VariableChanged(this) on each listener (see the header comment).
  virtual void wakeup_listeners();
  // The script object's attributes with "cpp_listeners"; null with the error set.
  virtual PyObject *GetPyState();
  // Plain attributes, then the listeners; false with the error set.
  virtual bool SetPyState(PyObject *state);

  // A new list of the listeners' script objects, in order.
  PyObject *listeners() const;
  const evector<TGDVariableListener *> &GetListeners() const { return Listeners; }

protected:
  // The native part of a state: the listeners (second pass). False with the error set.
  bool RestoreListeners(PyObject *state);

private:
  friend class TGDVariableListener;
  // A dying listener: it goes, and a wake-up in progress skips it.
  void ForgetListener(TGDVariableListener *listener);
  // Appends the listener unless it is there already.
  void AddListener(TGDVariableListener *listener);

  // The copy the wake-up in progress walks (empty between passes).
  evector<TGDVariableListener *> WakeUpPass;
  evector<TGDVariableListener *> Listeners;
};

class TGDVariableInteger : public TGDVariableWithEvent {
public:
  TGDVariableInteger() = default;

  virtual std::int32_t GetValue() const { return Value; }
  // Stores a changed value and wakes the listeners through the virtual wakeup_listeners.
  virtual void SetValue(std::int32_t value);

  // Adds "cpp_value".
  PyObject *GetPyState() override;
  // Reads "cpp_value" without waking anyone.
  bool SetPyState(PyObject *state) override;

private:
  std::int32_t Value = 0;
};

} // namespace Qelvane::IA
