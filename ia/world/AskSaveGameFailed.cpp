#include "ia/world/AskSaveGameFailed.h"

#include "network/OperationCallback.h"

namespace Qelvane::IA {

TAskSaveGameFailed::~TAskSaveGameFailed() { delete Callback; }

void TAskSaveGameFailed::AfterExecute() {
  TOperationCallback *callback = Callback;
  Callback = nullptr;
  callback->Execute(TOperationCallback::kResultFailed);
  DeleteAfterExecute();
}

void PostSaveFailed(TOperationCallback *callback) {
  if (callback == nullptr) {
    return;
  }
  if (TSynchronisationQueue::GetInstance() == nullptr) {
    delete callback;
    return;
  }
  NewSynchronisationItem<TAskSaveGameFailed>(callback);
}

} // namespace Qelvane::IA
