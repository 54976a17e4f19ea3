#include "network/online/zmx/ZmxConnectionInfoSections.h"

#include "network/transport/Packing.h"

namespace Qelvane::ZMX {

using Network::kPackSuccess;
using Network::Pack;
using Network::Unpack;

bool UnpackConnectionInfoHeader(Network::IBufferReader &reader, TConnectionInfoHeader &record) {
  return Unpack(reader, "QB", &record.UserId, &record.Type) == kPackSuccess;
}

std::int32_t PackDirectTCPInfoSection(Network::IBufferWriter &writer,
                                      const TDirectTCPInfoSection &record) {
  return Pack(writer, "QBH#cH#c", record.UserId, record.Type, record.Ipv6Port,
              kConnectionInfoAddressTextSize, record.Ipv6Address, record.UpnpPort,
              kConnectionInfoAddressTextSize, record.UpnpAddress);
}

bool UnpackDirectTCPInfoSection(Network::IBufferReader &reader, TDirectTCPInfoSection &record) {
  return Unpack(reader, "QBH#cH#c", &record.UserId, &record.Type, &record.Ipv6Port,
                kConnectionInfoAddressTextSize, record.Ipv6Address, &record.UpnpPort,
                kConnectionInfoAddressTextSize, record.UpnpAddress) == kPackSuccess;
}

std::int32_t PackStunInfoSection(Network::IBufferWriter &writer, const TStunInfoSection &record) {
  return Pack(writer, "QBBLHLH#v", record.UserId, record.Type, record.RouterType,
              record.PublicAddress, record.PublicPort, record.PrivateAddress, record.PrivatePort,
              kConnectionInfoKeySize, record.Key);
}

bool UnpackStunInfoSection(Network::IBufferReader &reader, TStunInfoSection &record) {
  return Unpack(reader, "QBBLHLH#v", &record.UserId, &record.Type, &record.RouterType,
                &record.PublicAddress, &record.PublicPort, &record.PrivateAddress,
                &record.PrivatePort, kConnectionInfoKeySize, record.Key) == kPackSuccess;
}

std::int32_t PackSteamInfoSection(Network::IBufferWriter &writer, const TSteamInfoSection &record) {
  return Pack(writer, "QBQ", record.UserId, record.Type, record.SteamId);
}

bool UnpackSteamInfoSection(Network::IBufferReader &reader, TSteamInfoSection &record) {
  return Unpack(reader, "QBQ", &record.UserId, &record.Type, &record.SteamId) == kPackSuccess;
}

} // namespace Qelvane::ZMX
