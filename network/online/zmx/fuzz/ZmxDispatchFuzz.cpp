// Fuzzes the stub's dispatch of the service's packets: the input is a run of packets (a channel
// byte, a 16-bit payload length, the payload), each handed to the dispatcher as the stub would
// after reading its frame. Whatever they hold, the stub stays disconnected, every packet leaves at
// most one problem line, and the session the stub holds keeps a consistent player table.
#include "network/online/zmx/ZmxSessionManager.h"
#include "network/online/zmx/ZmxStubListener.h"
#include "network/online/zmx/ZmxStubPrivate.h"
#include "network/online/zmx/ZmxUserManager.h"
#include "network/transport/NetworkHooks.h"

#include "core/testsupport/fuzz/FuzzSupport.h"

#include <cstring>
#include <memory>
#include <string>

namespace Qelvane::Fuzz {
namespace {

using namespace ZMX;

// The session every input starts with, and its other player.
constexpr std::uint32_t kSession = 7;
constexpr std::int32_t kPlayer = 3;
constexpr ZmxUserId kPlayerUser = 900;

void Silent(std::int32_t, const char *) {}

TZmxStubPrivate &Stub() {
  static IZmxStubListener listener;
  static std::unique_ptr<TZmxStubPrivate> stub = [] {
    Network::SetLogCallback(&Silent);
    auto made = std::make_unique<TZmxStubPrivate>(&listener, 20, 0, TZmxStubEnvironment{});
    made->Initialize();
    return made;
  }();
  return *stub;
}

std::uint64_t Problems() {
  return Network::GetNetworkLogCount(1) + Network::GetNetworkLogCount(2) +
         Network::GetNetworkLogCount(3);
}

std::string Packet(std::uint8_t channel, const std::string &payload) {
  std::string bytes(1, static_cast<char>(channel));
  bytes += static_cast<char>(payload.size() >> 8);
  bytes += static_cast<char>(payload.size() & 0xFF);
  return bytes + payload;
}

std::string SystemMessage(char command, std::uint8_t param, std::uint32_t value1,
                          std::uint32_t value2, std::uint32_t value3) {
  std::string bytes{command, static_cast<char>(param), 0, 0};
  for (std::uint32_t value : {value1, value2, value3}) {
    for (int shift = 24; shift >= 0; shift -= 8) {
      bytes += static_cast<char>(value >> shift);
    }
  }
  return bytes;
}

} // namespace

void WriteSeeds(TSeedWriter &seeds) {
  seeds.Add("general-info", Packet(0xEC, std::string(52, '\x01')));
  seeds.Add("relay", Packet(0xE2, SystemMessage('f', 0, 0x0A000001, 9000, kSession)) +
                         Packet(0xE2, SystemMessage('n', 0, kPlayer, 1, kSession)));
  seeds.Add("disconnection", Packet(0xE2, SystemMessage('m', 4, 0, 0, 0)));
  seeds.Add("stun-section",
            Packet(0xE1, std::string("\0\0\0\0\0\0\0\x06\x01\x02", 10) + std::string(28, '\x07')));
  seeds.Add("user-id", Packet(0x7A, std::string("\0\0\0\0\0\0\0\x05\0\x04name", 14)));
  seeds.Add("lobby-info", Packet(0xEA, std::string("\0\0\0\x07\0\0\0\x01\0\0\x02ok", 13)));
  seeds.Add("several", Packet(0x44, "") + Packet(0x35, "\x01") +
                           Packet(0x42, SystemMessage('s', 1, 2, 3, 4)) + Packet(0x99, "x"));
}

} // namespace Qelvane::Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace Qelvane;
  using namespace Qelvane::Fuzz;
  TZmxStubPrivate &stub = Stub();
  TZmxSessionManager &sessions = *stub.GetSessionManager();
  if (sessions.FindSession(kSession) == nullptr) {
    sessions.AddSession(kSession, 0);
    sessions.AddNewUser(kSession, kPlayerUser, kPlayer, false, false);
  }
  std::size_t at = 0;
  while (size - at >= 3) {
    const std::uint8_t channel = data[at];
    const std::size_t length =
        std::min<std::size_t>((std::size_t(data[at + 1]) << 8) | data[at + 2], size - at - 3);
    const std::uint64_t before = Problems();
    stub.DispatchServicePacket(channel, data + at + 3, static_cast<std::uint16_t>(length));
    QEL_FUZZ_CHECK(Problems() - before <= 1);
    QEL_FUZZ_CHECK(!stub.IsConnected());
    QEL_FUZZ_CHECK(*stub.GetOwnUserId() == ZMX::kInvalidUserId);
    if (const ZMX::TZmxInternalSession *session = sessions.FindSession(kSession)) {
      QEL_FUZZ_CHECK(session->GetPlayerCount() == session->GetPlayers().size());
      QEL_FUZZ_CHECK(stub.GetUserManager()->IsUserInSession(kPlayerUser, kSession));
    } else {
      QEL_FUZZ_CHECK(stub.GetUserManager()->GetUserCount() == 0);
    }
    at += 3 + length;
  }
  return 0;
}
