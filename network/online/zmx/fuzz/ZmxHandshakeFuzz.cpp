// Fuzzes the login handshake from the service's side: the stub connects over a local socket pair,
// and the input is what the service answers, as a run of frames (a 16-bit length as announced, a
// channel, then as many payload bytes as the input gives, so lengths may lie). Whatever comes,
// the attempt ends exactly once, with a connection only after an acceptance, and once the service
// hangs up the stub is left disconnected. Challenge costs are held low enough for a fuzzer's pace;
// costs the client refuses stay as they are.
#include "network/online/zmx/ZmxLoginProof.h"
#include "network/online/zmx/ZmxStubListener.h"
#include "network/online/zmx/ZmxStubPrivate.h"
#include "network/transport/BufferEventSocket.h"
#include "network/transport/MonotonicClock.h"
#include "network/transport/NetworkHooks.h"

#include "core/platform/NetworkSockets.h"
#include "core/platform/SocketPair.h"
#include "core/testsupport/fuzz/FuzzSupport.h"

#include <event2/bufferevent.h>
#include <event2/event.h>

#include <algorithm>
#include <string>

namespace Qelvane::Fuzz {
namespace {

using namespace ZMX;

// The highest challenge cost the fuzzer lets through (bcrypt's 2^6 rounds take milliseconds).
constexpr std::uint8_t kFuzzedCostLimit = 6;
// The most a frame may announce: a little above what the client accepts.
constexpr std::size_t kLongestAnnouncedFrame = 4200;
// Steps of the stub after the service's answer, each a tick of its operations.
constexpr int kSteps = 4;

class TClock final : public Network::IMonotonicClock {
public:
  std::uint64_t Now() const override { return Milliseconds; }
  std::uint64_t TicksPerSecond() const override { return 1000; }
  std::uint64_t Milliseconds = 0;
};

class TListener final : public IZmxStubListener {
public:
  void OnConnectResult(std::int32_t result, std::int32_t) override {
    ++Results;
    Succeeded = result == 0;
  }
  void OnConnectStatusChanged(bool connected, std::int32_t) override {
    QEL_FUZZ_CHECK(!connected || (Results == 1 && Succeeded));
  }
  int Results = 0;
  bool Succeeded = false;
};

// The service's end of the pair made by the last connection.
Platform::SocketHandle gServiceEnd = Platform::kInvalidSocket;

std::int32_t ConnectOverSocketPair(Network::TBufferEventSocket &socket, const char *,
                                   std::uint16_t) {
  Platform::SocketEnd client;
  Platform::SocketEnd service;
  if (Platform::CreateSocketPair(client, service) != 0) {
    return -1;
  }
  int error = 0;
  Platform::SetSocketNonBlocking(client.GetDescriptor(), error);
  Platform::SetSocketNonBlocking(service.GetDescriptor(), error);
  bufferevent *event = socket.GetBufferEvent();
  bufferevent_setfd(event, client.Release());
  bufferevent_enable(event, EV_READ | EV_WRITE);
  // Connected at the stub's next pass of its event loop, as a real connection would be.
  bufferevent_trigger_event(event, BEV_EVENT_CONNECTED, BEV_TRIG_DEFER_CALLBACKS);
  gServiceEnd = service.Release();
  return 0;
}

void Silent(std::int32_t, const char *) {}

// The service's answer: the input's frames, with low challenge costs.
std::string ServiceBytes(const std::uint8_t *data, std::size_t size) {
  std::string out;
  std::size_t at = 0;
  while (size - at >= 3) {
    const std::size_t announced =
        std::min(kLongestAnnouncedFrame, (std::size_t(data[at]) << 8) | data[at + 1]);
    const std::size_t available = std::min(announced == 0 ? 0 : announced - 1, size - at - 3);
    std::string frame(reinterpret_cast<const char *>(data) + at, 3 + available);
    frame[0] = static_cast<char>(announced >> 8);
    frame[1] = static_cast<char>(announced & 0xFF);
    // A challenge ('b' on the init channels) carries its cost right after the command.
    const bool challenge = (frame[2] == '\xE7' || frame[2] == '\xED') && frame.size() > 7 &&
                           frame.compare(3, 4, std::string("\0\0\0b", 4)) == 0;
    if (challenge) {
      auto &cost = reinterpret_cast<std::uint8_t &>(frame[7]);
      if (cost <= kLargestAcceptedCost) {
        cost = std::min(cost, kFuzzedCostLimit);
      }
    }
    out += frame;
    at += 3 + available;
  }
  return out;
}

std::string Frame(const std::string &channelAndPayload) {
  const std::size_t length = channelAndPayload.size();
  return std::string{static_cast<char>(length >> 8), static_cast<char>(length & 0xFF)} +
         channelAndPayload;
}

} // namespace

void WriteSeeds(TSeedWriter &seeds) {
  const std::string challenge = Frame(std::string("\xE7\0\0\0b\x04", 6) + std::string(20, 's') +
                                      std::string("\0\0\0\x01", 4));
  const std::string accept = Frame(std::string("\xE7\0\0\0e\0\0\0\0\0\0\0\x30\x39", 14));
  seeds.Add("accepted", challenge + accept);
  seeds.Add("refused", Frame(std::string("\xE2m\x04\0\0", 5) + std::string(12, '\0')));
  seeds.Add("bcrypt", Frame(std::string("\xE7\0\0\0b\x05", 6) + std::string(24, '\0')));
  seeds.Add("rejected", challenge + Frame(std::string("\xE7\0\0\0e\x05", 6) + std::string(8, 0)));
  seeds.Add("accepted-then-more", challenge + accept + Frame("\xEC") + Frame("\x44"));
}

} // namespace Qelvane::Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace Qelvane;
  using namespace Qelvane::Fuzz;
  Network::SetLogCallback(&Silent);
  TClock clock;
  TListener listener;
  ZMX::TZmxStubEnvironment environment;
  environment.Clock = &clock;
  environment.Connector = &ConnectOverSocketPair;
  ZMX::TZmxStubPrivate stub(&listener, 20, 0, environment);
  stub.Initialize();
  gServiceEnd = Platform::kInvalidSocket;
  QEL_FUZZ_CHECK(stub.Connect("fuzzedlogin", "password") == 0);
  stub.Update();
  QEL_FUZZ_CHECK(gServiceEnd != Platform::kInvalidSocket);

  const std::string answer = ServiceBytes(data, size);
  int error = 0;
  Platform::SendOnSocket(gServiceEnd, answer.data(), answer.size(), error);
  for (int step = 0; step < kSteps; ++step) {
    clock.Milliseconds += 101;
    stub.Update();
  }
  QEL_FUZZ_CHECK(listener.Results <= 1);
  // The service hangs up: whatever state the login was in, it ends.
  Platform::CloseSocket(gServiceEnd);
  for (int step = 0; step < kSteps; ++step) {
    clock.Milliseconds += 101;
    stub.Update();
  }
  QEL_FUZZ_CHECK(listener.Results == 1);
  QEL_FUZZ_CHECK(!stub.IsConnected());
  return 0;
}
