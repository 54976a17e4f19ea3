// The worker thread of a host-name look-up: it calls the system resolver once with the host, the
// service and the hints it was given, stores the outcome in its result record, signals done and
// ends. It touches nothing else, so the network thread may read the record once it sees the done
// event. An address list nobody took from the record is freed with the thread.
#pragma once

#include "network/online/zmx/BasicNetworkThread.h"

#include "core/platform/NameResolution.h"

#include <cstdint>
#include <string>

namespace Qelvane::ZMX {

// The outcome of a look-up.
struct TGetAddrInfoResult {
  addrinfo *Addresses = nullptr;
  std::int32_t Error = 0;
  bool Succeeded = false;
};

// The resolver the thread calls (the system's unless a test gives its own).
using TAddressResolver = int (*)(const char *host, const char *service,
                                 const Platform::AddressHints &hints, addrinfo **list);

class TGetAddrInfoThread final : public TBasicNetworkThread {
public:
  // Copies the look-up's arguments, names the thread "TGetAddrInfoThread" and starts it.
  TGetAddrInfoThread(const std::string &host, const std::string &service,
                     const Platform::AddressHints &hints,
                     TAddressResolver resolver = &Platform::ResolveAddress);
  // Frees an address list still in the record. The thread has ended.
  ~TGetAddrInfoThread() override;

  // The outcome; read only once the thread is done. The caller may take the address list
  // (leaving null in its place).
  TGetAddrInfoResult &GetResult() { return Result; }

protected:
  void Loop() override;

private:
  TGetAddrInfoResult Result;
  std::string Host;
  std::string Service;
  Platform::AddressHints Hints;
  TAddressResolver Resolver;
};

} // namespace Qelvane::ZMX
