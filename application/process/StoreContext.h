// The store client's interfaces the game uses, obtained once at start by their version texts and
// kept in one context that the network layer and the game read.
#pragma once

#include "core/platform/store/StoreClient.h"

namespace Qelvane {

struct TStoreContext {
  const Platform::Store::StoreInterface *User = nullptr;
  const Platform::Store::StoreInterface *Friends = nullptr;
  const Platform::Store::StoreInterface *Utilities = nullptr;
  const Platform::Store::StoreInterface *MatchMaking = nullptr;
  const Platform::Store::StoreInterface *UserStatistics = nullptr;
  const Platform::Store::StoreInterface *Applications = nullptr;
  const Platform::Store::StoreInterface *MatchMakingServers = nullptr;
  const Platform::Store::StoreInterface *Networking = nullptr;
  const Platform::Store::StoreInterface *RemoteStorage = nullptr;
  const Platform::Store::StoreInterface *Screenshots = nullptr;
  const Platform::Store::StoreInterface *Http = nullptr;
};

// The process-wide context.
TStoreContext &GetStoreContext();

// Asks the open session for the eleven interfaces in a fixed order ("SteamUtils005" with the pipe
// only); false at the first one missing, and at once without a session.
bool InitialiseStoreInterfaces(TStoreContext &context);

} // namespace Qelvane
