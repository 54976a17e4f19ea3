// The online client's hook for the traffic of its framed connections (the service connection and
// the connections between players): every packet read or sent through a packet helper is reported
// here with its size, as are the users that leave. The client keeps no traffic figures, so the
// reports end here; the hook is where a traffic view would plug in.
#pragma once

#include "network/transport/PacketHelper.h"

#include <cstdint>

namespace Qelvane::ZMX {

class IPrivateStub;
class TZmxUser;

class TZmxInternalNetworkTrafficLogger final : public Network::TNetworkTrafficLoggingBaseInterface {
public:
  explicit TZmxInternalNetworkTrafficLogger(IPrivateStub &stub) : Stub(stub) {}

  void OnDataReceived(Network::IStreamInterface &, std::uint32_t) override {}
  void OnDataSent(Network::IStreamInterface &, std::uint32_t) override {}
  // A user leaves the client's table.
  void SetValue(const TZmxUser &) {}

  IPrivateStub &GetStub() const { return Stub; }

private:
  IPrivateStub &Stub;
};

} // namespace Qelvane::ZMX
