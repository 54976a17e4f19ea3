// A named callback: an action published under a text name ("TextureDico::FlushAllTexture": the
// owner's class name without its T, two colons, a verb phrase) so that key mappings, scripts,
// start-up steps and buttons that know only the name can trigger it. A callback is registered
// with TNamedCallBackManager from the end of its construction to the start of its destruction.
// Owners make TNamedCallbackItem objects for their member functions, keep the pointers and delete
// the items in their destructors. Names are compared exactly (case matters).
#pragma once

#include "core/runtime/NamedCallbackBinding.h"

namespace Qelvane {

class TVirtualNamedCallback : public Detail::TNamedCallbackBase {
public:
  // Registers under the name with the manager (nothing while no manager exists); a callback
  // registered earlier under the same name stops being found by name.
  explicit TVirtualNamedCallback(const TQelString<char> &name);
  // Unregisters (the name's entry goes only if it is this callback's) and unbinds the handles.
  virtual ~TVirtualNamedCallback();

  // Performs the action.
  virtual void Call() = 0;
};

// Calls Method of the owner; the owner is not owned.
template <class Owner, void (Owner::*Method)()>
class TNamedCallbackItem final : public TVirtualNamedCallback {
public:
  TNamedCallbackItem(const TQelString<char> &name, Owner *owner)
      : TVirtualNamedCallback(name), Object(owner) {}

  void Call() override { (Object->*Method)(); }

  Owner *GetOwner() const { return Object; }

private:
  Owner *Object;
};

} // namespace Qelvane
