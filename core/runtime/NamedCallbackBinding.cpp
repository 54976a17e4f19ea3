#include "core/runtime/NamedCallbackBinding.h"

namespace Qelvane::Detail {

struct TNamedCallbackBase::TBoundHandleSet {
  TFastHashSet<TNamedCallbackHandleBase *> Handles;
};

TNamedCallbackBase::TNamedCallbackBase(const TQelString<char> &name) : Name(name) {}

TNamedCallbackBase::~TNamedCallbackBase() {
  UnbindAllHandles();
  delete BoundHandles;
}

void TNamedCallbackBase::UnbindAllHandles() {
  if (BoundHandles == nullptr) {
    return;
  }
  for (TNamedCallbackHandleBase *handle : BoundHandles->Handles) {
    handle->Bound = nullptr;
  }
  BoundHandles->Handles.Clear();
}

std::uint32_t TNamedCallbackBase::GetBoundHandleCount() const {
  return BoundHandles != nullptr ? BoundHandles->Handles.size() : 0;
}

void TNamedCallbackBase::AddHandle(TNamedCallbackHandleBase *handle) {
  if (BoundHandles == nullptr) {
    BoundHandles = new TBoundHandleSet();
  }
  BoundHandles->Handles.FindOrInsert(handle);
}

void TNamedCallbackBase::RemoveHandle(TNamedCallbackHandleBase *handle) {
  if (BoundHandles != nullptr) {
    BoundHandles->Handles.Erase(handle);
  }
}

TNamedCallbackHandleBase::TNamedCallbackHandleBase(const TQelString<char> &name) : Name(name) {}

TNamedCallbackHandleBase::~TNamedCallbackHandleBase() {
  if (Bound != nullptr) {
    Bound->RemoveHandle(this);
  }
}

void TNamedCallbackHandleBase::Bind(TNamedCallbackBase *callback) {
  if (Bound == callback) {
    return;
  }
  if (Bound != nullptr) {
    Bound->RemoveHandle(this);
  }
  Bound = callback;
  if (callback != nullptr) {
    callback->AddHandle(this);
  }
}

} // namespace Qelvane::Detail
