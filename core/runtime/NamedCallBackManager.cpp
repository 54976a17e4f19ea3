#include "core/runtime/NamedCallBackManager.h"

namespace Qelvane {

TNamedCallBackManager::TNamedCallBackManager() : Meta::TSingleton<TNamedCallBackManager, 0>(this) {}

TNamedCallBackManager::~TNamedCallBackManager() = default;

TVirtualNamedCallback *TNamedCallBackManager::GetCallback(const TQelString<char> &name) const {
  return Callbacks.Get(name);
}

bool TNamedCallBackManager::Invoke(const TQelString<char> &name) {
  TVirtualNamedCallback *callback = Callbacks.Get(name);
  if (callback == nullptr) {
    return false;
  }
  callback->Call();
  return true;
}

bool TNamedCallBackManager::IsRegistered(const TQelString<char> &name) const {
  return Callbacks.Contains(name);
}

void TNamedCallBackManager::Register(TVirtualNamedCallback *callback) {
  Callbacks.Register(callback);
  ++Registrations;
}

void TNamedCallBackManager::Unregister(TVirtualNamedCallback *callback) {
  Callbacks.Unregister(callback);
}

} // namespace Qelvane
