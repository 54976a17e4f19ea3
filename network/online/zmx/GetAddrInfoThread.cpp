#include "network/online/zmx/GetAddrInfoThread.h"

namespace Qelvane::ZMX {

TGetAddrInfoThread::TGetAddrInfoThread(const std::string &host, const std::string &service,
                                       const Platform::AddressHints &hints,
                                       TAddressResolver resolver)
    : Host(host), Service(service), Hints(hints), Resolver(resolver) {
  Start("TGetAddrInfoThread");
}

TGetAddrInfoThread::~TGetAddrInfoThread() {
  Platform::FreeAddressList(Result.Addresses);
}

void TGetAddrInfoThread::Loop() {
  const int error = Resolver(Host.c_str(), Service.c_str(), Hints, &Result.Addresses);
  if (error != 0) {
    Result.Error = error;
    Result.Succeeded = false;
  } else {
    Result.Succeeded = true;
  }
  SignalDone();
}

} // namespace Qelvane::ZMX
