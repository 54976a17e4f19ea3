// What the online stub reports: every event of the online client reaches the network engine's
// adapter through this one listener, on the network thread, while the stub runs its step or one of
// its operations. The adapter overrides what it shows; every report does nothing by default.
#pragma once

#include "network/online/zmx/ZmxTypes.h"
#include "network/transport/MessageRecords.h"

#include "core/runtime/Vector.h"

#include <cstdint>
#include <map>
#include <string>

namespace Qelvane::Network {
class TNetworkPacket;
}

namespace Qelvane::ZMX {

// A relay server's wait list: session player id to the relay's value for that player.
using TZmxRelayWaitList = std::map<std::int32_t, std::uint32_t>;
// Statistics as (name, value) texts.
using TZmxStatistics = Network::TStringPairList;
// A friend's presence: key to value.
using TZmxPresence = std::map<std::string, std::string>;

// One row of a leaderboard.
struct TZmxLeaderboardRow {
  std::uint64_t Rank = 0;
  std::string LoginName;
  ZmxUserId UserId = kInvalidUserId;
  std::uint32_t Value = 0;
};
using TZmxLeaderboardRows = evector<TZmxLeaderboardRow>;

class IZmxStubListener {
public:
  virtual ~IZmxStubListener() = default;

  // The connection to the service came up (true, 10) or was lost (false, the disconnection
  // reason).
  virtual void OnConnectStatusChanged(bool /*connected*/, std::int32_t /*reason*/) {}
  // A connect attempt ended: 0 success, 14 failure with the disconnection reason as detail.
  virtual void OnConnectResult(std::int32_t /*result*/, std::int32_t /*detail*/) {}
  virtual void OnSessionCreated(std::int32_t /*result*/, std::uint32_t /*sessionId*/) {}
  virtual void OnSessionEntered(std::int32_t /*result*/, std::uint32_t /*sessionId*/) {}
  virtual void OnRoomCreated(std::int32_t /*result*/, std::uint32_t /*sessionId*/) {}
  virtual void OnRoomEntered(std::int32_t /*result*/, std::uint32_t /*sessionId*/) {}
  virtual void OnLobbyMessage(const Network::ZmxSystemMessage & /*message*/) {}
  virtual void OnLobbyPrivateMessage(const Network::ZmxSystemMessage & /*message*/) {}
  virtual void OnLobbyPropertyChanged(std::uint32_t /*sessionId*/, std::uint32_t /*key*/) {}
  // The local user left a lobby; never for a lobby left because the whole client was disconnected.
  virtual void OnLobbyLeft(std::uint32_t /*sessionId*/, std::int32_t /*reason*/) {}
  // A game packet from another player of the session.
  virtual void OnPacketReceivedFromUser(std::uint32_t /*sessionId*/,
                                        std::int32_t /*senderSessionPlayerId*/,
                                        ZmxUserId /*sender*/,
                                        const Network::TNetworkPacket & /*packet*/) {}
  virtual void OnSessionListReceived(std::int32_t /*sessionCount*/) {}
  virtual void OnLoginLostResult(std::int32_t /*result*/) {}
  virtual void OnPasswordLostResult(std::int32_t /*result*/) {}
  virtual void OnPasswordChangeWithValidationResult(std::int32_t /*result*/) {}
  virtual void OnPasswordChangeStandardResult(std::int32_t /*result*/) {}
  virtual void OnRelayWaitList(const TZmxRelayWaitList & /*waitList*/) {}
  virtual void OnRelayControlMessage(std::uint32_t /*sessionId*/) {}
  // The service's thirteen general values, uninterpreted.
  virtual void OnGeneralInfo(const Network::TGeneralInfo & /*values*/) {}
  virtual void OnSessionSearchStarted(std::uint8_t /*param*/, std::uint32_t /*value3*/) {}
  virtual void OnSessionSearchResult(std::uint8_t /*param*/, std::uint32_t /*value3*/) {}
  virtual void OnAutomatchSessionCreated(bool /*created*/, std::uint32_t /*sessionId*/,
                                         bool /*flag*/) {}
  virtual void OnAutomatchSignal() {}
  virtual void OnRelayEvent() {}
  virtual void OnUserStatAvailable(ZmxUserId /*user*/, const TZmxStatistics & /*statistics*/) {}
  virtual void OnUserLeaderboardRankAvailable(ZmxUserId /*user*/,
                                              const std::string & /*leaderboard*/,
                                              std::uint64_t /*rank*/,
                                              std::uint64_t /*secondValue*/) {}
  virtual void OnLeaderboardReceived(const TZmxLeaderboardRows & /*rows*/,
                                     std::uint32_t /*requestId*/, bool /*complete*/) {}
  virtual void OnUserIdFromLogin(const std::string & /*loginName*/, ZmxUserId /*user*/) {}
  virtual void OnTeamStatAvailable(std::uint64_t /*teamId*/,
                                   const TZmxStatistics & /*statistics*/) {}
  virtual void OnWriteStatisticsResult(bool /*succeeded*/) {}
  virtual void OnInvitationReceived(std::uint32_t /*sessionId*/, ZmxUserId /*invitingUser*/) {}
  virtual void OnFriendServerConnectStatusChanged(bool /*connected*/) {}
  virtual void OnFriendUserConnectionStatusChanged(ZmxUserId /*user*/, bool /*online*/) {}
  virtual void OnFriendMessageUpdateFriendList(std::int32_t /*kind*/, ZmxUserId /*user*/) {}
  virtual void OnFriendPresenceChanged(ZmxUserId /*user*/, const TZmxPresence & /*presence*/) {}
  virtual void OnFriendChatMessageReceived(ZmxUserId /*user*/, const std::u16string & /*text*/) {}
  virtual void OnTeamMessageUpdateTeamList(std::int32_t /*kind*/, std::uint64_t /*teamId*/,
                                           ZmxUserId /*user*/, std::int32_t /*parameter*/) {}
  virtual void OnTeamCommandResult(std::uint32_t /*requestId*/, std::int32_t /*result*/) {}
};

} // namespace Qelvane::ZMX
