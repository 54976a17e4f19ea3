// Keeps the main thread responsive while long loads run on it: data loading, start-up steps and
// resource waits call Tick, which at most every 0.033 s lets the registered listeners (input
// events, pseudo-modal messages, the front end, the network engine) do the work of a normal frame.
// Only the main thread does work in Tick, and a listener that ticks again is ignored.
#pragma once

#include "core/memory/Singleton.h"
#include "core/runtime/Stopwatch.h"
#include "core/runtime/Vector.h"

namespace Qelvane {

class TLoadingTickListener {
public:
  virtual ~TLoadingTickListener() = default;
  // Does one frame's worth of the listener's work during a load.
  virtual void OnLoadingTick() = 0;
};

class TLoadingManager : public Meta::TSingleton<TLoadingManager, 0> {
public:
  // Shortest time between two passes over the listeners: one frame at 30 frames per second.
  static constexpr double kTickInterval = 0.033;

  // Enabled, the stopwatch running from now.
  TLoadingManager();
  ~TLoadingManager() override = default;

  // Appends a listener (not owned; no duplicate check).
  void AddListener(TLoadingTickListener *listener);
  // Removes the listener's first entry; an unknown listener changes nothing.
  void RemoveListener(TLoadingTickListener *listener);
  void SetEnabled(bool enabled) { Enabled = enabled; }
  bool IsEnabled() const { return Enabled; }
  // On the main thread, when enabled and not already in a pass, and at least kTickInterval after
  // the previous pass: calls every listener in registration order.
  void Tick();

  // The registered listeners.
  const evector<TLoadingTickListener *> &GetListeners() const { return Listeners; }

private:
  evector<TLoadingTickListener *> Listeners;
  bool Enabled = true;
  bool InPass = false;
  TStopwatch Stopwatch;
};

// Core start-up and clean-up steps: the manager on the heap.
void CreateLoadingManager();
void DestroyLoadingManager();

} // namespace Qelvane
