#include "network/transport/BandwidthLimit.h"

#include "network/transport/BufferEventSocket.h"
#include "network/transport/LibEventTime.h"
#include "network/transport/SocketInterfaceManagerForLibEvent.h"

#include <event2/bufferevent.h>
#include <event2/event.h>

namespace Qelvane::Network {

TBandwidthLimit::~TBandwidthLimit() {
  if (Group != nullptr) {
    bufferevent_rate_limit_group_free(Group);
  }
  if (Configuration != nullptr) {
    ev_token_bucket_cfg_free(Configuration);
  }
}

bool TBandwidthLimit::Configure(TSocketInterfaceManagerForLibEvent &manager, std::uint32_t rate,
                                std::uint32_t burst, std::uint32_t tickMilliseconds) {
  if (manager.GetEventBase() == nullptr) {
    return false;
  }
  const timeval tick = TimevalFromMilliseconds(tickMilliseconds);
  ev_token_bucket_cfg *configuration = ev_token_bucket_cfg_new(rate, burst, rate, burst, &tick);
  if (configuration == nullptr) {
    return false;
  }
  if (Group == nullptr) {
    Group = bufferevent_rate_limit_group_new(manager.GetEventBase(), configuration);
    if (Group == nullptr) {
      ev_token_bucket_cfg_free(configuration);
      return false;
    }
  } else if (bufferevent_rate_limit_group_set_cfg(Group, configuration) != 0) {
    ev_token_bucket_cfg_free(configuration);
    return false;
  }
  // The group copies the figures; the old configuration goes once the new one is in force.
  if (Configuration != nullptr) {
    ev_token_bucket_cfg_free(Configuration);
  }
  Configuration = configuration;
  return true;
}

bool TBandwidthLimit::Add(TBufferEventSocket &socket) {
  return Group != nullptr && socket.GetBufferEvent() != nullptr &&
         bufferevent_add_to_rate_limit_group(socket.GetBufferEvent(), Group) == 0;
}

bool TBandwidthLimit::Remove(TBufferEventSocket &socket) {
  return socket.GetBufferEvent() != nullptr &&
         bufferevent_remove_from_rate_limit_group(socket.GetBufferEvent()) == 0;
}

} // namespace Qelvane::Network
