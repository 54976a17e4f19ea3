#include "network/online/zmx/OnlineServiceGameId.h"

#include <atomic>

namespace Qelvane::ZMX {
namespace {

std::atomic<std::int32_t> gOnlineServiceGameId{0};

} // namespace

void SetOnlineServiceGameId(std::int32_t gameId) {
  gOnlineServiceGameId.store(gameId);
}

std::int32_t GetOnlineServiceGameId() {
  return gOnlineServiceGameId.load();
}

} // namespace Qelvane::ZMX
