#include "core/platform/MessageBoxPresenter.h"

#include <mutex>

namespace Qelvane::Platform {

namespace {

// Recursive: a presenter may itself present a box (a nested error) on the same thread. Boxes are
// modal, so boxes from several threads are presented one after the other.
std::recursive_mutex &PresenterLock() {
  // Never destroyed: threads may still write while static objects are torn down at exit.
  static std::recursive_mutex *lock = new std::recursive_mutex;
  return *lock;
}

MessageBoxPresenter *gPresenter = nullptr;

} // namespace

int PresentMessageBox(const MessageBoxRequest &request) {
  std::lock_guard<std::recursive_mutex> guard(PresenterLock());
  if (gPresenter == nullptr) {
    return kMessageBoxAnswerOk;
  }
  return gPresenter->Present(request);
}

bool HasMessageBoxPresenter() {
  std::lock_guard<std::recursive_mutex> guard(PresenterLock());
  return gPresenter != nullptr;
}

MessageBoxPresenter *SetMessageBoxPresenter(MessageBoxPresenter *presenter) {
  std::lock_guard<std::recursive_mutex> guard(PresenterLock());
  MessageBoxPresenter *previous = gPresenter;
  gPresenter = presenter;
  return previous;
}

} // namespace Qelvane::Platform
