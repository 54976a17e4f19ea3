// A boolean flag that publishes a named callback flipping it (developer toggles bound to keys). The
// callback can be registered lazily, on the first read of the flag, which may happen on two
// threads at once: registration is then done once, under the toggle's mutex.
#pragma once

#include "core/runtime/Mutex.h"

#include <atomic>

namespace Qelvane {

class TVirtualNamedCallback;

class TVirtualNamedToggle {
public:
  // Told the new value after every flip.
  using TChangeHandler = void (*)(bool value);

  // Nothing is registered yet. The name is not copied.
  TVirtualNamedToggle(const char *name, bool initialValue, bool registerOnFirstRead,
                      TChangeHandler changeHandler = nullptr);
  // Deletes the callback, which unregisters it.
  ~TVirtualNamedToggle();
  TVirtualNamedToggle(const TVirtualNamedToggle &) = delete;
  TVirtualNamedToggle &operator=(const TVirtualNamedToggle &) = delete;

  // The flag; registers the callback first when registration on first read was asked for.
  bool GetValue();
  // Registers the callback under the toggle's name unless it already is. Any thread.
  void EnsureRegistered();
  // True once the callback exists.
  bool IsRegistered() const { return Item.load(std::memory_order_acquire) != nullptr; }

private:
  // Reached only through the callback: flips the flag and tells the change handler.
  void Toggle();

  TMutex Mutex;
  const char *Name;
  std::atomic<TVirtualNamedCallback *> Item{nullptr};
  bool Value;
  bool RegisterOnFirstRead;
  TChangeHandler ChangeHandler;
};

} // namespace Qelvane
