#include "network/online/zmx/OperationGetAddrInfo.h"

#include "network/online/zmx/PrivateStub.h"
#include "network/online/zmx/ZmxCallbackHelper.h"
#include "network/online/zmx/ZmxLog.h"
#include "network/online/zmx/ZmxMessages.h"
#include "network/online/zmx/ZmxThreadList.h"

namespace Qelvane::ZMX {

TOperationGetAddrInfo::TOperationGetAddrInfo(IPrivateStub &stub, const std::string &host,
                                             const std::string &service,
                                             const Platform::AddressHints &hints,
                                             TAddressResolver resolver)
    : TOperationWithTimeOut(*stub.GetOperationManager(), kTimeOutMilliseconds), Stub(stub),
      Host(host), Service(service), Hints(hints), Resolver(resolver) {}

bool TOperationGetAddrInfo::OnOperationLaunched() {
  Thread = std::make_unique<TGetAddrInfoThread>(Host, Service, Hints, Resolver);
  return true;
}

void TOperationGetAddrInfo::HandOverThread() {
  if (Thread != nullptr) {
    Stub.GetThreadList()->Add(std::move(Thread));
  }
}

void TOperationGetAddrInfo::StopAndHandOverThread() {
  if (Thread != nullptr) {
    // The resolver cannot be interrupted: a look-up still running holds the network thread here
    // until it returns.
    Thread->Stop();
  }
  HandOverThread();
}

void TOperationGetAddrInfo::PostResult(const MessageOperationGetAddrInfoFinished &message) {
  if (ZmxCallbackHelper *registry = Stub.GetCallbackHelper()) {
    registry->Post(message);
  } else {
    // Nobody can receive the list.
    Platform::FreeAddressList(message.Addresses);
  }
}

void TOperationGetAddrInfo::Update() {
  if (Thread == nullptr || !Thread->WaitDone(kDonePollMilliseconds)) {
    return;
  }
  TGetAddrInfoResult &result = Thread->GetResult();
  MessageOperationGetAddrInfoFinished message;
  message.Addresses = result.Addresses;
  message.Error = result.Error;
  message.Succeeded = result.Succeeded;
  // The list is the receiver's now.
  result.Addresses = nullptr;
  HandOverThread();
  PostResult(message);
  Terminate();
}

void TOperationGetAddrInfo::OnTimeOut() {
  LogInfo("GetAddrInfo Timeout!");
  StopAndHandOverThread();
  PostResult(MessageOperationGetAddrInfoFinished{});
}

void TOperationGetAddrInfo::OnKilled() {
  StopAndHandOverThread();
}

} // namespace Qelvane::ZMX
