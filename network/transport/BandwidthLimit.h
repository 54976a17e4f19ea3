// An optional cap on the bandwidth of the online client's buffered-event sockets: one libevent
// rate-limit group shared by the sockets taken into it, with the same token rate and burst for
// reading and writing. The group is made on the first configuration and reconfigured after.
#pragma once

#include <cstdint>

struct bufferevent_rate_limit_group;
struct ev_token_bucket_cfg;

namespace Qelvane::Network {

class TBufferEventSocket;
class TSocketInterfaceManagerForLibEvent;

class TBandwidthLimit {
public:
  TBandwidthLimit() = default;
  // Frees the group and its configuration.
  ~TBandwidthLimit();
  TBandwidthLimit(const TBandwidthLimit &) = delete;
  TBandwidthLimit &operator=(const TBandwidthLimit &) = delete;

  // Bytes per tick and burst bytes for each direction, ticks of that many milliseconds; creates the
  // group on the manager's base the first time. False when libevent refuses the figures.
  bool Configure(TSocketInterfaceManagerForLibEvent &manager, std::uint32_t rate,
                 std::uint32_t burst, std::uint32_t tickMilliseconds);
  // Takes the socket into the group (configured first); false when it cannot.
  bool Add(TBufferEventSocket &socket);
  // Lets the socket go from the group.
  bool Remove(TBufferEventSocket &socket);
  bool IsConfigured() const { return Group != nullptr; }

private:
  bufferevent_rate_limit_group *Group = nullptr;
  ev_token_bucket_cfg *Configuration = nullptr;
};

} // namespace Qelvane::Network
