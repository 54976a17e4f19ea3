#include "core/runtime/NamedCallbackHandle.h"

#include "core/runtime/NamedCallBackManager.h"

namespace Qelvane {

TNamedCallbackHandle::TNamedCallbackHandle(const TQelString<char> &name)
    : Detail::TNamedCallbackHandleBase(name) {}

TVirtualNamedCallback *TNamedCallbackHandle::GetBoundCallback() const {
  return static_cast<TVirtualNamedCallback *>(GetBound());
}

bool TNamedCallbackHandle::Invoke() {
  if (!IsBound()) {
    if (TNamedCallBackManager *manager = TNamedCallBackManager::GetInstance()) {
      Bind(manager->GetCallback(GetName()));
    }
  }
  TVirtualNamedCallback *callback = GetBoundCallback();
  if (callback == nullptr) {
    return false;
  }
  callback->Call();
  return true;
}

} // namespace Qelvane
