// Tells the parts of the program that keep per-map effect data that a map's effects were loaded or
// are being unloaded. Listeners register with a priority: loads are announced from the lowest
// priority up, unloads from the highest down, so the global evaluable cache (priority -100), which
// empties itself on unload, hears of an unload after the effects that still hold its nodes.
// Registration and notification happen during start-up, loading and map launch, never at once, so
// there is no lock.
#pragma once

#include "core/memory/Singleton.h"
#include "core/runtime/Vector.h"

#include <cstdint>

namespace Qelvane::Evaluable {

class TFxMapLoaderListener {
public:
  // Stores the priority and registers with the manager (nothing while no manager exists).
  explicit TFxMapLoaderListener(std::int32_t priority);
  TFxMapLoaderListener(const TFxMapLoaderListener &) = delete;
  TFxMapLoaderListener &operator=(const TFxMapLoaderListener &) = delete;

  // A map's effects are ready.
  virtual void OnFxMapLoaded() = 0;
  // A map's effects are going away.
  virtual void OnFxMapUnloaded() = 0;
  // Leaves the manager.
  virtual ~TFxMapLoaderListener();

  std::int32_t GetPriority() const { return Priority; }

private:
  std::int32_t Priority;
};

class TFxMapLoaderManager final : public Meta::TSingleton<TFxMapLoaderManager, 0> {
public:
  // Listeners of one priority, in registration order.
  struct TGroup {
    std::int32_t Priority;
    evector<TFxMapLoaderListener *> Listeners;
  };

  TFxMapLoaderManager();
  ~TFxMapLoaderManager() override = default;

  // Adds the listener to the group of its priority, made at its sorted place when missing.
  void AddListener(TFxMapLoaderListener *listener);
  // Removes the listener from its group; the group stays, maybe empty.
  void RemoveListener(TFxMapLoaderListener *listener);
  // Calls OnFxMapLoaded on every listener, groups by ascending priority.
  void NotifyMapLoaded();
  // Calls OnFxMapUnloaded on every listener, groups by descending priority.
  void NotifyMapUnloaded();

  // The groups in ascending priority order.
  const evector<TGroup> &GetGroups() const { return Groups; }

private:
  // The first group whose priority is not below the given one.
  TGroup *LowerBound(std::int32_t priority);

  evector<TGroup> Groups;
};

} // namespace Qelvane::Evaluable
