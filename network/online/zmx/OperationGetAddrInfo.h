// The network operation that resolves a host name and service without blocking the network
// thread: the look-up runs on a TGetAddrInfoThread, the operation polls the thread's done event at
// every tick of its manager and posts MessageOperationGetAddrInfoFinished through the callback
// registry. A look-up that outlasts the time-out is reported as a failure with error code 0; the
// thread always goes to the stub's thread list, which deletes it once it has finished.
#pragma once

#include "network/online/zmx/GetAddrInfoThread.h"
#include "network/online/zmx/ZmxMessages.h"
#include "network/transport/OperationWithTimeOut.h"

#include <memory>
#include <string>

namespace Qelvane::ZMX {

class IPrivateStub;

class TOperationGetAddrInfo final : public Network::TOperationWithTimeOut {
public:
  // The time a look-up may take.
  static constexpr double kTimeOutMilliseconds = 10000.0;
  // How long one tick waits for the thread's done event.
  static constexpr std::uint32_t kDonePollMilliseconds = 1;

  // Copies the arguments; runs on the stub's operation manager.
  TOperationGetAddrInfo(IPrivateStub &stub, const std::string &host, const std::string &service,
                        const Platform::AddressHints &hints,
                        TAddressResolver resolver = &Platform::ResolveAddress);

protected:
  // Starts the thread; true.
  bool OnOperationLaunched() override;
  void OnOperationTerminated() override {}
  // Waits for the thread to end, then posts a failure with error code 0.
  void OnTimeOut() override;
  // Waits for the thread to end; posts nothing.
  void OnKilled() override;
  // Once the thread is done: posts its outcome and terminates.
  void Update() override;

private:
  // Stops and waits for the thread, then hands it to the stub's thread list.
  void StopAndHandOverThread();
  void HandOverThread();
  void PostResult(const MessageOperationGetAddrInfoFinished &message);

  IPrivateStub &Stub;
  std::string Host;
  std::string Service;
  Platform::AddressHints Hints;
  TAddressResolver Resolver;
  std::unique_ptr<TGetAddrInfoThread> Thread;
};

} // namespace Qelvane::ZMX
