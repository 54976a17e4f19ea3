#include "application/process/StoreContext.h"

namespace Qelvane {

TStoreContext &GetStoreContext() {
  static TStoreContext context;
  return context;
}

bool InitialiseStoreInterfaces(TStoreContext &context) {
  namespace Store = Platform::Store;
  if (!Store::IsSessionOpen()) {
    return false;
  }
  const std::int32_t user = Store::GetUser();
  const std::int32_t pipe = Store::GetPipe();
  struct TWanted {
    const char *Version;
    const Store::StoreInterface *TStoreContext::*Slot;
    bool PipeOnly;
  };
  static constexpr TWanted kWanted[] = {
      {"SteamUser016", &TStoreContext::User, false},
      {"SteamFriends011", &TStoreContext::Friends, false},
      {"SteamUtils005", &TStoreContext::Utilities, true},
      {"SteamMatchMaking009", &TStoreContext::MatchMaking, false},
      {"SteamMatchMakingServers002", &TStoreContext::MatchMakingServers, false},
      {"STEAMUSERSTATS_INTERFACE_VERSION010", &TStoreContext::UserStatistics, false},
      {"STEAMAPPS_INTERFACE_VERSION005", &TStoreContext::Applications, false},
      {"SteamNetworking005", &TStoreContext::Networking, false},
      {"STEAMREMOTESTORAGE_INTERFACE_VERSION006", &TStoreContext::RemoteStorage, false},
      {"STEAMSCREENSHOTS_INTERFACE_VERSION001", &TStoreContext::Screenshots, false},
      {"STEAMHTTP_INTERFACE_VERSION001", &TStoreContext::Http, false},
  };
  for (const TWanted &wanted : kWanted) {
    const Store::StoreInterface *found =
        Store::GetInterface(wanted.PipeOnly ? 0 : user, pipe, wanted.Version);
    context.*wanted.Slot = found;
    if (found == nullptr) {
      return false;
    }
  }
  return true;
}

} // namespace Qelvane
