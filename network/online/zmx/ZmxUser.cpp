#include "network/online/zmx/ZmxUser.h"

#include "network/online/zmx/ZmxLog.h"
#include "network/online/zmx/ZmxStubComponents.h"
#include "network/online/zmx/ZmxTracking.h"

#include <string>

namespace Qelvane::ZMX {
namespace {

// The order in which a remote user's connection states are made.
constexpr ConnectionType kCreationOrder[] = {ConnectionTypeSteam, ConnectionTypeDirectTCP,
                                             ConnectionTypeStun, ConnectionTypeRelay};

} // namespace

TZmxUser::TZmxUser(ZmxUserId id, bool isLocalUser, IZmxUserConnectionManager *connections)
    : Id(id), LocalUser(isLocalUser) {
  if (isLocalUser || connections == nullptr) {
    return;
  }
  for (ConnectionType type : kCreationOrder) {
    ConnectionInfos[type] = connections->CreateConnectionInfo(type);
  }
}

TZmxUser::~TZmxUser() {
  LogInfo("TZmxUser::~TZmxUser() -> User " + std::to_string(Id));
  for (std::int32_t type = 0; type < kConnectionTypeCount; ++type) {
    const IUserConnectionInfo *info = ConnectionInfos[type].get();
    if (info == nullptr || !IsZmxTrackingActive()) {
      continue;
    }
    std::string text = std::string("ConnectionType : ") + ConnectionTypeText(type);
    if (info->HasMeasuredRoundTrips()) {
      text +=
          " AveragePing : " + std::to_string(static_cast<std::uint32_t>(info->GetAveragePing()));
    } else {
      text += " No AveragePing computed.";
    }
    SendZmxTrackingEvent(kTrackingNetworkEvent, "AveragePing", text);
  }
}

bool TZmxUser::AddSession(std::uint32_t sessionId, std::int32_t sessionPlayerId) {
  auto inserted = Sessions.FindOrInsert(sessionId);
  if (inserted.Inserted) {
    inserted.Item->second = TZmxUserSession{sessionPlayerId, ConnectionTypeInvalid};
  }
  for (const auto &info : ConnectionInfos) {
    if (info != nullptr) {
      info->OnSessionAdded(sessionId);
    }
  }
  return true;
}

bool TZmxUser::RemoveSession(std::uint32_t sessionId) {
  if (Sessions.Erase(sessionId)) {
    for (const auto &info : ConnectionInfos) {
      if (info != nullptr) {
        info->OnSessionRemoved(sessionId);
      }
    }
  }
  return Sessions.empty();
}

std::int32_t TZmxUser::GetSessionPlayerId(std::uint32_t sessionId) const {
  const auto *entry = Sessions.Find(sessionId);
  return entry != nullptr ? entry->second.SessionPlayerId : -1;
}

ConnectionType TZmxUser::GetConnectionType(std::uint32_t sessionId) const {
  const auto *entry = Sessions.Find(sessionId);
  return entry != nullptr ? entry->second.Type : ConnectionTypeInvalid;
}

bool TZmxUser::SetConnectionType(std::uint32_t sessionId, ConnectionType type) {
  auto *entry = Sessions.Find(sessionId);
  if (entry == nullptr) {
    return false;
  }
  entry->second.Type = type;
  return true;
}

bool TZmxUser::GetNetStats(std::uint32_t &roundTripMilliseconds, float &lossPercent) const {
  for (const auto &session : Sessions) {
    const IUserConnectionInfo *info = GetConnectionInfo(session.second.Type);
    if (info == nullptr) {
      continue;
    }
    roundTripMilliseconds = info->GetLastRoundTrip();
    lossPercent = info->GetPacketLossPercent();
    return true;
  }
  roundTripMilliseconds = kUnknownRoundTrip;
  lossPercent = kUnknownLossPercent;
  return false;
}

IUserConnectionInfo *TZmxUser::GetConnectionInfo(std::int32_t type) const {
  if (type < 0 || type >= kConnectionTypeCount) {
    return nullptr;
  }
  return ConnectionInfos[type].get();
}

void TZmxUser::MarkConnectionFailed(std::int32_t type) {
  if (IUserConnectionInfo *info = GetConnectionInfo(type)) {
    info->MarkFailed();
  }
}

} // namespace Qelvane::ZMX
