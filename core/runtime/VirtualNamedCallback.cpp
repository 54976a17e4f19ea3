#include "core/runtime/VirtualNamedCallback.h"

#include "core/runtime/NamedCallBackManager.h"

namespace Qelvane {

TVirtualNamedCallback::TVirtualNamedCallback(const TQelString<char> &name)
    : Detail::TNamedCallbackBase(name) {
  if (TNamedCallBackManager *manager = TNamedCallBackManager::GetInstance()) {
    manager->Register(this);
  }
}

TVirtualNamedCallback::~TVirtualNamedCallback() {
  if (TNamedCallBackManager *manager = TNamedCallBackManager::GetInstance()) {
    manager->Unregister(this);
  }
  UnbindAllHandles();
}

} // namespace Qelvane
