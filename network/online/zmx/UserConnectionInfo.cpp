#include "network/online/zmx/UserConnectionInfo.h"

#include "network/transport/MonotonicClock.h"

namespace Qelvane::ZMX {
namespace {

constexpr float kLossPercentScale = 100.0f;

} // namespace

void IUserConnectionInfo::MarkFailed() {
  if (!Failed) {
    ++FailureCount;
  }
  Failed = true;
}

void IUserConnectionInfo::OnPingSent(std::uint64_t now) {
  ++PingsSent;
  PingPending = true;
  PingTime = now;
}

void IUserConnectionInfo::OnPingTimedOut() {
  PingPending = false;
  if (PingsSent > kUncountedFirstPings) {
    ++PingsLost;
    LastRoundTrip = kLostPingRoundTrip;
  }
}

void IUserConnectionInfo::OnPongReceived(std::uint32_t pingId,
                                         const Network::IMonotonicClock &clock, std::uint64_t now) {
  if (!PingPending || pingId != PingsSent) {
    return;
  }
  const auto roundTrip =
      static_cast<std::uint32_t>(Network::ElapsedMilliseconds(clock, PingTime, now));
  PingPending = false;
  LastRoundTrip = roundTrip;
  if (MeasuredRoundTrips != kStoppedRoundTripCount) {
    RoundTripSum += roundTrip;
    ++MeasuredRoundTrips;
  }
}

std::int32_t IUserConnectionInfo::GetAveragePing() const {
  if (MeasuredRoundTrips == 0) {
    return -1;
  }
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(RoundTripSum) / MeasuredRoundTrips);
}

float IUserConnectionInfo::GetPacketLossPercent() const {
  if (PingsSent == 0) {
    return 0.0f;
  }
  return static_cast<float>(PingsLost) * kLossPercentScale / static_cast<float>(PingsSent);
}

} // namespace Qelvane::ZMX
