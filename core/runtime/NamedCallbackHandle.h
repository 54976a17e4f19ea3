// A caller's handle on a named callback: it finds the callback by name on its first successful
// use and keeps it, so later invocations cost no lookup; it is unbound automatically when the
// callback dies, and finds a callback registered later under the same name at its next use. Key
// mappings keep one per mapped name.
#pragma once

#include "core/runtime/NamedCallbackBinding.h"

namespace Qelvane {

class TVirtualNamedCallback;

class TNamedCallbackHandle final : public Detail::TNamedCallbackHandleBase {
public:
  // Shares the name; unbound.
  explicit TNamedCallbackHandle(const TQelString<char> &name);

  // Calls the bound callback, looking the name up first while unbound; false when no callback of
  // that name exists (the handle then stays unbound).
  bool Invoke();
  // The callback bound now, or null.
  TVirtualNamedCallback *GetBoundCallback() const;
};

} // namespace Qelvane
