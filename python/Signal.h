// A script signal: scripts connect bound methods of their objects to an event and call them all
// at once by calling the signal, without the signal keeping the objects alive. Each connection
// holds the method's function and a weak reference to its instance; a connection whose instance
// died (or became false) is dropped the next time the signal is walked. Signals survive saves
// through pickling: the state lists (method name, instance) pairs and the lock flag, and
// restoring reconnects by name. Scripts see it as "_signal.Signal". Every operation runs with the
// interpreter lock held; failures are script exceptions (the operations answer null or -1).
#pragma once

#include "core/memory/PoolAllocation.h"
#include "python/PythonApi.h"

#include <cstdint>

namespace Qelvane::Python {

class TSignal {
public:
  QEL_DECLARE_POOL_ALLOCATION(TPoolAllocation, TSignal)

  TSignal() = default;
  // Detaches the script object, if any, and drops every connection.
  virtual ~TSignal();
  TSignal(const TSignal &) = delete;
  TSignal &operator=(const TSignal &) = delete;

  // Refuses further connections (one-way).
  void Lock() { Locked = 1; }
  bool IsLocked() const { return Locked != 0; }
  // Connects a bound method; None.
  PyObject *Connect(PyObject *method);
  // Disconnects a bound method; None.
  PyObject *Disconnect(PyObject *method);
  // Whether the bound method is connected; a bool.
  PyObject *IsConnected(PyObject *method);
  // Calls every live connection with its instance and the arguments, in connection order, over
  // a snapshot taken first; None, or the first failing call's error.
  PyObject *Emit(PyObject *args);
  // "Signal([...])" with one "WeakMethodRef(function, instance)" per live connection.
  PyObject *Repr();
  // ([(method name, instance), ...], locked).
  PyObject *GetState();
  // Reconnects the pairs of a state made by GetState, then takes its lock flag; None.
  PyObject *SetState(PyObject *state);

  // The script object over this signal (borrowed), or null; the script object sets it.
  PyObject *GetScriptObject() const { return ScriptObject; }
  void SetScriptObject(PyObject *object) { ScriptObject = object; }
  // The connections field (null, one entry, or a list of entries), for the collector.
  PyObject *GetSlots() const { return Slots; }
  // Drops every connection.
  void ClearSlots() { Py_CLEAR(Slots); }

private:
  template <class Visitor> bool Walk(bool collapse, Visitor &&visit);
  // Index of the method's connection, -1 when absent; -2 with the error set on failure.
  Py_ssize_t Find(PyObject *method, bool collapse);
  // Find with collapsing, after AssertionError "You can only connect bound methods!" for
  // anything but a bound method (-2).
  Py_ssize_t FindBoundMethod(PyObject *method);

  // Null, one entry (function, weak reference), or a list of entries.
  PyObject *Slots = nullptr;
  std::uint32_t Locked = 0;
  PyObject *ScriptObject = nullptr;
};

// Tells the script object over a dying native signal that it is gone: its later uses raise
// RuntimeError "<TSignal object at %p>: underlying C/C++ object has been deleted".
void DetachSignalScriptObject(PyObject *scriptObject);

// The native signal of a script Signal (borrowed), or null when the object is no Signal or its
// native signal was deleted.
TSignal *NativeSignalOf(PyObject *object);

// The module's name as scripts and saved states know it.
inline constexpr const char *kSignalModuleName = "_signal";

// The script class "_signal.Signal" for this run, made on first use; null with the error set.
PyTypeObject *GetSignalType();
// The initialiser of the built-in module "_signal".
PyObject *InitialiseSignalModule();

} // namespace Qelvane::Python
