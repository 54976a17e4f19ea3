#include "ia/world/PreventQuitMapCallback.h"

#include <atomic>

namespace Qelvane::IA {
namespace {

std::atomic<std::int32_t> PreventQuitMapOperations{0};

} // namespace

void PreventQuitMapBegin() { PreventQuitMapOperations.fetch_add(1); }

void PreventQuitMapEnd() { PreventQuitMapOperations.fetch_sub(1); }

std::int32_t GetPreventQuitMapCount() { return PreventQuitMapOperations.load(); }

TPreventQuitMapCallback::TPreventQuitMapCallback(TOperationCallback *target) : Target(target) {
  PreventQuitMapBegin();
}

TPreventQuitMapCallback::~TPreventQuitMapCallback() {
  delete Target;
  PreventQuitMapEnd();
}

void TPreventQuitMapCallback::Execute(std::int32_t result) {
  TOperationCallback *target = Target;
  Target = nullptr;
  if (target != nullptr) {
    target->Execute(result);
  }
  delete this;
}

} // namespace Qelvane::IA
