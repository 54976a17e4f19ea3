#include "network/transport/OperationWithTimeOut.h"

#include "network/transport/OperationWithTimeOutManager.h"

namespace Qelvane::Network {

TOperationWithTimeOut::TOperationWithTimeOut(TOperationWithTimeOutManager &manager,
                                             double timeOutMilliseconds)
    : Manager(manager), TimeOut(timeOutMilliseconds) {}

std::int32_t TOperationWithTimeOut::Launch() {
  StartTime = Manager.Now();
  Id = Manager.NextId();
  if (!OnOperationLaunched()) {
    delete this;
    return kNoOperation;
  }
  const std::int32_t id = Id;
  Manager.Add(*this);
  Running = true;
  return id;
}

void TOperationWithTimeOut::Unregister() {
  Running = false;
  Manager.Remove(Id, *this);
}

void TOperationWithTimeOut::Terminate() {
  Unregister();
  OnOperationTerminated();
  delete this;
}

void TOperationWithTimeOut::Kill() {
  OnKilled();
  Unregister();
  delete this;
}

bool TOperationWithTimeOut::CheckTimeOut(std::uint64_t now) {
  if (ElapsedMilliseconds(Manager.GetClock(), StartTime, now) <= TimeOut) {
    return false;
  }
  TimeOutNow();
  return true;
}

void TOperationWithTimeOut::TimeOutNow() {
  Unregister();
  OnTimeOut();
  delete this;
}

} // namespace Qelvane::Network
