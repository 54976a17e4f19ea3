// The per-user state of one transport between the local player and another player (direct TCP,
// STUN, Steam or relay): whether the transport failed for that user, and the ping statistics the
// user connection manager measures over it. Each remote user owns one per transport, indexed by
// connection type; the transports derive their own state from this base.
#pragma once

#include "network/online/zmx/ZmxTypes.h"

#include <cstdint>

namespace Qelvane::Network {
class IMonotonicClock;
}

namespace Qelvane::ZMX {

class IZmxUserConnectionManager;

class IUserConnectionInfo {
public:
  // The round-trip time recorded for a lost ping, in milliseconds.
  static constexpr std::uint32_t kLostPingRoundTrip = 9999;
  // Losses among the first pings are not counted: a transport is still settling then.
  static constexpr std::uint32_t kUncountedFirstPings = 20;
  // The count of measured round trips that stops the statistics.
  static constexpr std::uint32_t kStoppedRoundTripCount = 0xFFFFFFFFu;

  IUserConnectionInfo() = default;
  virtual ~IUserConnectionInfo() = default;
  IUserConnectionInfo(const IUserConnectionInfo &) = delete;
  IUserConnectionInfo &operator=(const IUserConnectionInfo &) = delete;

  // Whether the transport carries the user's packets in the session now.
  virtual bool IsConnected(std::uint32_t sessionId, IZmxUserConnectionManager &manager) = 0;
  // Whether the transport may still try to connect to the user.
  virtual bool CanStartConnection() = 0;
  // The user joined or left a session the local player is in.
  virtual void OnSessionAdded(std::uint32_t /*sessionId*/) {}
  virtual void OnSessionRemoved(std::uint32_t /*sessionId*/) {}

  // Marks the transport broken for the user; counts the failure when it was not marked yet.
  void MarkFailed();
  // A ping went out at that counter value: its id is the new pings-sent count.
  void OnPingSent(std::uint64_t now);
  // A ping was not answered in time: counted as lost once the first pings are past.
  void OnPingTimedOut();
  // The answer to a ping: the round trip since the ping's time is recorded when the id is the
  // pending ping's, ignored otherwise.
  void OnPongReceived(std::uint32_t pingId, const Network::IMonotonicClock &clock,
                      std::uint64_t now);
  // The mean measured round trip in whole milliseconds, or -1 when none was measured.
  std::int32_t GetAveragePing() const;
  // Lost pings as a percentage of those sent; 0 before any ping.
  float GetPacketLossPercent() const;
  // True once a round trip was measured.
  bool HasMeasuredRoundTrips() const { return MeasuredRoundTrips != 0; }

  bool IsFailed() const { return Failed; }
  std::uint32_t GetFailureCount() const { return FailureCount; }
  std::uint32_t GetPingsSent() const { return PingsSent; }
  std::uint32_t GetPingsLost() const { return PingsLost; }
  std::uint32_t GetLastRoundTrip() const { return LastRoundTrip; }
  bool IsPingPending() const { return PingPending; }
  std::uint64_t GetPingTime() const { return PingTime; }

private:
  bool Failed = false;
  std::uint32_t FailureCount = 0;
  std::uint32_t PingsSent = 0;
  std::uint32_t PingsLost = 0;
  std::uint32_t LastRoundTrip = 0;
  bool PingPending = false;
  std::uint64_t PingTime = 0;
  std::uint64_t RoundTripSum = 0;
  std::uint32_t MeasuredRoundTrips = 0;
};

} // namespace Qelvane::ZMX
