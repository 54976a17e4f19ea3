// The connection information that players of a session exchange through the service, one section
// per transport, so that each can try to reach the other directly. A section's first two fields
// ("QB": a user id and the connection type) tell the receiver which section follows; the user id
// is the recipient's when the client sends and the sender's when it receives. The transports fill
// and read the other fields.
#pragma once

#include "network/online/zmx/ZmxTypes.h"
#include "network/transport/FixedBuffer.h"

#include <cstdint>

namespace Qelvane::ZMX {

// Declared sizes of the sections' address texts and key.
inline constexpr std::uint32_t kConnectionInfoAddressTextSize = 65;
inline constexpr std::uint32_t kConnectionInfoKeySize = 16;

// "QB": the header of every section.
struct TConnectionInfoHeader {
  ZmxUserId UserId = kInvalidUserId;
  std::uint8_t Type = ConnectionTypeInvalid;
};
bool UnpackConnectionInfoHeader(Network::IBufferReader &reader, TConnectionInfoHeader &record);

// "QBH#cH#c" with 65, 65: the IPv6 and the UPnP end points of direct TCP.
struct TDirectTCPInfoSection {
  ZmxUserId UserId = kInvalidUserId;
  std::uint8_t Type = ConnectionTypeDirectTCP;
  std::uint16_t Ipv6Port = 0;
  char Ipv6Address[kConnectionInfoAddressTextSize] = {};
  std::uint16_t UpnpPort = 0;
  char UpnpAddress[kConnectionInfoAddressTextSize] = {};
};
std::int32_t PackDirectTCPInfoSection(Network::IBufferWriter &writer,
                                      const TDirectTCPInfoSection &record);
bool UnpackDirectTCPInfoSection(Network::IBufferReader &reader, TDirectTCPInfoSection &record);

// "QBBLHLH#v" with 16: the router type, public and private IPv4 end points and the key of the
// signed datagrams.
struct TStunInfoSection {
  ZmxUserId UserId = kInvalidUserId;
  std::uint8_t Type = ConnectionTypeStun;
  std::uint8_t RouterType = 0;
  std::uint32_t PublicAddress = 0;
  std::uint16_t PublicPort = 0;
  std::uint32_t PrivateAddress = 0;
  std::uint16_t PrivatePort = 0;
  std::uint8_t Key[kConnectionInfoKeySize] = {};
};
std::int32_t PackStunInfoSection(Network::IBufferWriter &writer, const TStunInfoSection &record);
bool UnpackStunInfoSection(Network::IBufferReader &reader, TStunInfoSection &record);

// "QBQ": the user's id at the store client.
struct TSteamInfoSection {
  ZmxUserId UserId = kInvalidUserId;
  std::uint8_t Type = ConnectionTypeSteam;
  std::uint64_t SteamId = 0;
};
std::int32_t PackSteamInfoSection(Network::IBufferWriter &writer, const TSteamInfoSection &record);
bool UnpackSteamInfoSection(Network::IBufferReader &reader, TSteamInfoSection &record);

} // namespace Qelvane::ZMX
