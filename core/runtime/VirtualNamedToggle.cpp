#include "core/runtime/VirtualNamedToggle.h"

#include "core/runtime/VirtualNamedCallback.h"

namespace Qelvane {

TVirtualNamedToggle::TVirtualNamedToggle(const char *name, bool initialValue,
                                         bool registerOnFirstRead, TChangeHandler changeHandler)
    : Name(name), Value(initialValue), RegisterOnFirstRead(registerOnFirstRead),
      ChangeHandler(changeHandler) {}

TVirtualNamedToggle::~TVirtualNamedToggle() {
  delete Item.exchange(nullptr);
}

bool TVirtualNamedToggle::GetValue() {
  if (RegisterOnFirstRead) {
    EnsureRegistered();
  }
  return Value;
}

void TVirtualNamedToggle::EnsureRegistered() {
  if (IsRegistered()) {
    return;
  }
  Mutex.Lock();
  try {
    if (!IsRegistered()) {
      Item.store(new TNamedCallbackItem<TVirtualNamedToggle, &TVirtualNamedToggle::Toggle>(
                     TQelString<char>(Name), this),
                 std::memory_order_release);
    }
  } catch (...) {
    Mutex.Unlock();
    throw;
  }
  Mutex.Unlock();
}

void TVirtualNamedToggle::Toggle() {
  Value = !Value;
  if (ChangeHandler != nullptr) {
    ChangeHandler(Value);
  }
}

} // namespace Qelvane
