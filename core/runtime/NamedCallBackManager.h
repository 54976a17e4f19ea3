// The registry of named callbacks without argument: a map from names to the live callbacks, with
// lookup and invocation by name. It does not own the callbacks. The application's bootstrap step
// creates it at start-up and deletes it at shutdown; callbacks die before it. Not locked: names
// are registered, looked up and invoked from one thread at a time.
#pragma once

#include "core/memory/Singleton.h"
#include "core/runtime/NamedCallbackBinding.h"
#include "core/runtime/VirtualNamedCallback.h"

#include <cstdint>

namespace Qelvane {

class TNamedCallBackManager final : public Meta::TSingleton<TNamedCallBackManager, 0> {
public:
  // Empty; published as the instance.
  TNamedCallBackManager();
  // Releases the names; no callback is deleted.
  ~TNamedCallBackManager() override;

  // The callback registered under the name, or null.
  TVirtualNamedCallback *GetCallback(const TQelString<char> &name) const;
  // Calls the callback of the name; false when none is registered.
  bool Invoke(const TQelString<char> &name);
  // True when a callback is registered under the name.
  bool IsRegistered(const TQelString<char> &name) const;
  // Names registered.
  std::uint32_t GetCount() const { return Callbacks.size(); }
  // Registrations since construction; a name registered again counts again (a callback made twice
  // by mistake shows here, while the name count stays the same).
  std::uint32_t GetRegistrationCount() const { return Registrations; }

  // Used by the callbacks' constructor and destructor only.
  void Register(TVirtualNamedCallback *callback);
  void Unregister(TVirtualNamedCallback *callback);

private:
  Detail::TNamedCallbackMap<TVirtualNamedCallback> Callbacks;
  std::uint32_t Registrations = 0;
};

} // namespace Qelvane
