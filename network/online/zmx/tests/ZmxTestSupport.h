// Helpers of the online client's tests: the control of the local service double that CTest starts
// before them, a listener that records what the stub reports, a stub made against the double with
// a clock the test moves, and recording stand-ins for the parts other modules build.
#pragma once

#include "network/online/zmx/UserConnectionInfo.h"
#include "network/online/zmx/ZmxConnectionInfoSections.h"
#include "network/online/zmx/ZmxStubComponents.h"
#include "network/online/zmx/ZmxStubListener.h"
#include "network/online/zmx/ZmxStubPrivate.h"
#include "network/online/zmx/ZmxUser.h"
#include "network/transport/MessageRecords.h"
#include "network/transport/NetworkPacket.h"
#include "network/transport/tests/TransportTestSupport.h"

#include "core/platform/Clock.h"
#include "core/platform/NetworkSockets.h"
#include "core/testsupport/TestProgramPaths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace Qelvane::ZMX::Testing {

using Network::Testing::FromHex;
using Network::Testing::TBytes;
using Network::Testing::TManualClock;
using Network::Testing::ToHex;
using Network::Testing::TRecordedNetworkLog;

// The file in which the double leaves its ports, beside the test program.
inline constexpr const char *kDoubleStateFile = "online-service-double.state";
// The real time a test waits for the double's answers before it gives up.
inline constexpr std::uint64_t kPatienceNanoseconds = 5'000'000'000ull;

// The service double's control port: one request a line, one answer a line.
class TServiceDouble {
public:
  TServiceDouble() {
    std::ifstream state(TestSupport::PathFromTestProgram(kDoubleStateFile));
    unsigned service = 0;
    unsigned control = 0;
    state >> service >> control;
    ServicePort = static_cast<std::uint16_t>(service);
    ControlPort = static_cast<std::uint16_t>(control);
  }
  // False (with a failure saying why) when the double is not running.
  bool IsRunning() {
    if (ServicePort == 0 || Ask("ping") != "OK") {
      ADD_FAILURE() << "the online service double is not running: CTest starts it as the fixture "
                       "online_service_double (ctest -R online)";
      return false;
    }
    return true;
  }
  std::uint16_t GetServicePort() const { return ServicePort; }

  // The answer to one request ("OK ..." or "ERR ..."); empty when the double cannot be reached.
  std::string Ask(const std::string &line) const {
    Platform::SocketHandle connection = Platform::kInvalidSocket;
    if (ControlPort == 0 || Platform::ConnectToLoopback(ControlPort, connection) != 0) {
      return {};
    }
    const std::string request = line + "\n";
    int error = 0;
    Platform::SendOnSocket(connection, request.data(), request.size(), error);
    std::string answer;
    char buffer[4096];
    while (answer.empty() || answer.back() != '\n') {
      const std::int64_t count =
          Platform::ReceiveOnSocket(connection, buffer, sizeof buffer, error);
      if (count <= 0) {
        break;
      }
      answer.append(buffer, static_cast<std::size_t>(count));
    }
    Platform::CloseSocket(connection);
    while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r')) {
      answer.pop_back();
    }
    return answer;
  }
  // Defines a user: "login=... password=... scheme=... cost=... userid=... info=... answer=...
  // accepted=..." (see the double's script actions).
  void DefineUser(const std::string &fields) const { EXPECT_EQ(Ask("user " + fields), "OK"); }
  // The frames the login's connection sent, channel byte first, in hexadecimal.
  std::vector<std::string> Frames(const std::string &login) const {
    std::istringstream words(Ask("frames login=" + login));
    std::string word;
    std::vector<std::string> frames;
    if (!(words >> word) || word != "OK") {
      return frames;
    }
    while (words >> word) {
      frames.push_back(word);
    }
    return frames;
  }
  // The proof the double expects from the login's connection, in hexadecimal.
  std::string Proof(const std::string &login) const {
    const std::string answer = Ask("proof login=" + login);
    return answer.rfind("OK ", 0) == 0 ? answer.substr(3) : std::string();
  }
  // Sends raw bytes (hexadecimal, no spaces) to the login's connection.
  void Send(const std::string &login, const std::string &hex) const {
    EXPECT_EQ(Ask("send login=" + login + " hex=" + hex), "OK");
  }
  bool IsClientConnected(const std::string &login) const {
    return Ask("connected login=" + login) == "OK 1";
  }

private:
  std::uint16_t ServicePort = 0;
  std::uint16_t ControlPort = 0;
};

// Bytes as hexadecimal without spaces, as the double's control takes them.
inline std::string Hex(const TBytes &bytes) {
  std::string text;
  for (const std::uint8_t byte : bytes) {
    static const char kDigits[] = "0123456789abcdef";
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0xF];
  }
  return text;
}

// A frame: the 16-bit length, the channel, the payload.
inline TBytes Frame(std::uint8_t channel, const TBytes &payload = {}) {
  const std::size_t length = payload.size() + 1;
  TBytes bytes{static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length), channel};
  bytes.insert(bytes.end(), payload.begin(), payload.end());
  return bytes;
}

// The parts one after the other.
inline TBytes Concat(std::initializer_list<TBytes> parts) {
  TBytes all;
  for (const TBytes &part : parts) {
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

// The value's low bytes, most significant first.
inline TBytes Big(std::uint64_t value, int bytes) {
  TBytes out;
  for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8) {
    out.push_back(static_cast<std::uint8_t>(value >> shift));
  }
  return out;
}

// A counted text: 16-bit length, then the characters.
inline TBytes Text(const std::string &text) {
  TBytes out = Big(text.size(), 2);
  out.insert(out.end(), text.begin(), text.end());
  return out;
}

// A system message "BBHLLL".
inline TBytes SystemMessage(char command, std::uint8_t param, std::uint32_t value1,
                            std::uint32_t value2, std::uint32_t value3) {
  TBytes bytes{static_cast<std::uint8_t>(command), param, 0, 0};
  for (std::uint32_t value : {value1, value2, value3}) {
    for (int shift = 24; shift >= 0; shift -= 8) {
      bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    }
  }
  return bytes;
}

// Thirteen big-endian 32-bit values 1 to 13: a general information payload.
inline TBytes GeneralInfoPayload() {
  TBytes bytes;
  for (std::uint32_t value = 1; value <= 13; ++value) {
    bytes.insert(bytes.end(), {0, 0, 0, static_cast<std::uint8_t>(value)});
  }
  return bytes;
}
inline const char *kGeneralInfoEvent = "info 1 2 3 4 5 6 7 8 9 10 11 12 13";

// Records the stub's reports as short texts, in order.
class TRecordingListener : public IZmxStubListener {
public:
  void OnConnectStatusChanged(bool connected, std::int32_t reason) override {
    Add("status " + std::to_string(connected) + " " + std::to_string(reason));
  }
  void OnConnectResult(std::int32_t result, std::int32_t detail) override {
    Add("result " + std::to_string(result) + " " + std::to_string(detail));
  }
  void OnLobbyLeft(std::uint32_t sessionId, std::int32_t reason) override {
    Add("left " + std::to_string(sessionId) + " " + std::to_string(reason));
  }
  void OnLobbyPrivateMessage(const Network::ZmxSystemMessage &message) override {
    Add("private " + std::to_string(message.Command) + " " + std::to_string(message.Parameter) +
        " " + std::to_string(message.Value1) + " " + std::to_string(message.Value2) + " " +
        std::to_string(message.Value3));
  }
  void OnPacketReceivedFromUser(std::uint32_t sessionId, std::int32_t sender, ZmxUserId user,
                                const Network::TNetworkPacket &packet) override {
    Add("packet " + std::to_string(sessionId) + " " + std::to_string(sender) + " " +
        std::to_string(user) + " " + std::to_string(packet.GetChannel()));
  }
  void OnGeneralInfo(const Network::TGeneralInfo &values) override {
    std::string text = "info";
    for (std::uint32_t value : values.Values) {
      text += " " + std::to_string(value);
    }
    Add(text);
  }
  void OnSessionSearchStarted(std::uint8_t param, std::uint32_t value3) override {
    Add("search-started " + std::to_string(param) + " " + std::to_string(value3));
  }
  void OnSessionSearchResult(std::uint8_t param, std::uint32_t value3) override {
    Add("search-result " + std::to_string(param) + " " + std::to_string(value3));
  }
  void OnAutomatchSignal() override { Add("signal"); }
  void OnWriteStatisticsResult(bool succeeded) override {
    Add("write-statistics " + std::to_string(succeeded));
  }
  void OnRelayWaitList(const TZmxRelayWaitList &waitList) override {
    Add("wait-list " + std::to_string(waitList.size()));
  }
  void OnRelayControlMessage(std::uint32_t sessionId) override {
    Add("relay-control " + std::to_string(sessionId));
  }
  void OnRelayEvent() override { Add("relay-event"); }
  void OnLoginLostResult(std::int32_t result) override {
    Add("login-lost " + std::to_string(result));
  }

  void Add(const std::string &event) { Events.push_back(event); }
  bool Has(const std::string &event) const {
    for (const std::string &seen : Events) {
      if (seen == event) {
        return true;
      }
    }
    return false;
  }
  bool HasPrefix(const std::string &prefix) const {
    for (const std::string &seen : Events) {
      if (seen.rfind(prefix, 0) == 0) {
        return true;
      }
    }
    return false;
  }
  std::vector<std::string> Events;
};

// A connection state that the tests drive by hand; it records the sessions it hears of in a log
// it shares with its manager, since users may outlive the manager.
class TTestConnectionInfo final : public IUserConnectionInfo {
public:
  TTestConnectionInfo(std::shared_ptr<std::vector<std::string>> log, ConnectionType type)
      : Log(std::move(log)), Type(type) {}
  bool IsConnected(std::uint32_t, IZmxUserConnectionManager &) override { return false; }
  bool CanStartConnection() override { return true; }
  void OnSessionAdded(std::uint32_t sessionId) override {
    Log->push_back(std::string("added ") + ConnectionTypeText(Type) + " " +
                   std::to_string(sessionId));
  }
  void OnSessionRemoved(std::uint32_t sessionId) override {
    Log->push_back(std::string("removed ") + ConnectionTypeText(Type) + " " +
                   std::to_string(sessionId));
  }

private:
  std::shared_ptr<std::vector<std::string>> Log;
  ConnectionType Type;
};

// A user connection manager that records what it is asked and makes test connection states.
class TRecordingConnections final : public IZmxUserConnectionManager {
public:
  std::unique_ptr<IUserConnectionInfo> CreateConnectionInfo(ConnectionType type) override {
    Log.push_back(std::string("create ") + ConnectionTypeText(type));
    return std::make_unique<TTestConnectionInfo>(SharedLog, type);
  }
  void OnUserAdded(TZmxUser &user) override {
    Log.push_back("user-added " + std::to_string(user.GetId()));
  }
  void OnUserRemoved(TZmxUser &user) override {
    Log.push_back("user-removed " + std::to_string(user.GetId()));
  }
  bool SendPacket(ZmxUserId user, std::uint32_t sessionId, std::uint8_t channel,
                  const std::uint8_t *, std::uint16_t length, std::uint32_t flags) override {
    Log.push_back("send " + std::to_string(user) + " " + std::to_string(sessionId) + " " +
                  std::to_string(channel) + " " + std::to_string(length) + " " +
                  std::to_string(flags));
    return true;
  }
  bool SendPacketToRelayServer(std::uint32_t sessionId,
                               const Network::TNetworkPacket &packet) override {
    Log.push_back("relay-send " + std::to_string(sessionId) + " " +
                  std::to_string(packet.GetChannel()) + " " + std::to_string(packet.GetLength()));
    return true;
  }
  void SetUserConnectedToRelay(ZmxUserId user, std::uint32_t sessionId, bool viaRelay) override {
    Log.push_back("via-relay " + std::to_string(user) + " " + std::to_string(sessionId) + " " +
                  std::to_string(viaRelay));
  }
  std::int32_t LaunchRelayConnection(std::uint32_t sessionId, std::uint32_t address,
                                     std::uint16_t port, double timeOut) override {
    Log.push_back("relay-connect " + std::to_string(sessionId) + " " + std::to_string(address) +
                  " " + std::to_string(port) + " " + std::to_string(static_cast<int>(timeOut)));
    return NextRelayOperation;
  }
  void OnRelayConnected(std::uint32_t sessionId, Network::TNativeSocket &) override {
    Log.push_back("relay-connected " + std::to_string(sessionId));
  }
  void OnConnectionInfoReceived(const TDirectTCPInfoSection &section) override {
    Log.push_back("direct-tcp " + std::to_string(section.UserId) + " " +
                  std::to_string(section.Ipv6Port) + " " + section.Ipv6Address + " " +
                  std::to_string(section.UpnpPort) + " " + section.UpnpAddress);
  }
  void OnConnectionInfoReceived(const TStunInfoSection &section) override {
    Log.push_back("stun " + std::to_string(section.UserId) + " " +
                  std::to_string(section.RouterType) + " " + std::to_string(section.PublicPort) +
                  " " + std::to_string(section.PrivatePort) + " " +
                  std::to_string(section.Key[15]));
  }
  void OnConnectionInfoReceived(const TSteamInfoSection &section) override {
    Log.push_back("steam " + std::to_string(section.UserId) + " " +
                  std::to_string(section.SteamId));
  }
  void Update() override {}
  void Shutdown() override { Log.push_back("shutdown"); }

  std::shared_ptr<std::vector<std::string>> SharedLog =
      std::make_shared<std::vector<std::string>>();
  std::vector<std::string> &Log = *SharedLog;
  std::int32_t NextRelayOperation = 77;
};

// A handler of the lobby, search, statistics and user-id messages that records what it is given.
class TRecordingHandler final : public IZmxServiceMessageHandler {
public:
  explicit TRecordingHandler(std::vector<std::string> &log) : Log(log) {}
  void OnLobbyCreated(const Network::ZmxSystemMessage &message) override {
    Log.push_back("created " + std::to_string(message.Value3));
  }
  void OnLobbyEntered(const Network::ZmxSystemMessage &message) override {
    Log.push_back("entered " + std::to_string(message.Value3));
  }
  void OnLobbyMessage(const std::uint8_t *, std::uint16_t length) override {
    Log.push_back("lobby-message " + std::to_string(length));
  }
  void OnLobbyInfo(const Network::TLobbyInfo &info) override {
    Log.push_back("lobby-info " + std::to_string(info.Value1) + " " + std::to_string(info.Value2) +
                  " " + info.Text);
  }
  void OnInvitation(const Network::TInvitation &invitation) override {
    Log.push_back("invitation " + std::to_string(invitation.Value) + " " +
                  std::to_string(invitation.UserId));
  }
  void OnAutomatchSessionCreated(const Network::TSessionCreated &created) override {
    Log.push_back("automatch " + std::to_string(created.Succeeded) + " " +
                  std::to_string(created.SessionId) + " " + std::to_string(created.Host));
  }
  bool OnBrowsingMessage(const std::uint8_t *, std::uint16_t length) override {
    Log.push_back("browsing " + std::to_string(length));
    return HasSearch;
  }
  void OnStatisticsMessage(std::uint8_t channel, const std::uint8_t *,
                           std::uint16_t length) override {
    Log.push_back("statistics " + std::to_string(channel) + " " + std::to_string(length));
  }
  void OnUserIdAndName(const Network::TUserIdAndName &record) override {
    Log.push_back("user-id " + std::to_string(record.UserId) + " " + record.Name);
  }
  void AskUserLeaderboardRank(ZmxUserId user, const char *leaderboard) override {
    Log.push_back("rank " + std::to_string(user) + " " + leaderboard);
  }
  void DropLobbySearch() override { Log.push_back("drop-search"); }

  std::vector<std::string> &Log;
  bool HasSearch = false;
};

// A friend manager that records what it is asked.
class TRecordingFriends final : public IZmxFriendManager {
public:
  explicit TRecordingFriends(std::vector<std::string> &log) : Log(log) {}
  void Update() override {}
  void Disconnect() override { Log.push_back("friends-disconnect"); }
  void ClearLastConnectionAttemptTime() override { Log.push_back("friends-retry"); }
  void OnFriendServerAddress(const Network::TFriendServerAddress &address) override {
    Log.push_back("friend-address " + std::to_string(address.Result) + " " +
                  std::to_string(address.Address) + " " + std::to_string(address.Port) + " " +
                  std::to_string(address.RequestId));
  }
  void Shutdown() override { Log.push_back("friends-shutdown"); }

  std::vector<std::string> &Log;
};

// The recording parts together, made into a stub's environment; they share one log.
struct TRecordingParts {
  // The factories of an environment; the parts stay reachable through the pointers.
  TZmxStubEnvironment MakeEnvironment() {
    TZmxStubEnvironment environment;
    environment.MakeUserConnectionManager = [this](TZmxStubPrivate &) {
      auto made = std::make_unique<TRecordingConnections>();
      Connections = made.get();
      return made;
    };
    environment.MakeFriendManager = [this](TZmxStubPrivate &) {
      auto made = std::make_unique<TRecordingFriends>(Log);
      Friends = made.get();
      return made;
    };
    environment.MakeServiceMessageHandler = [this](TZmxStubPrivate &) {
      auto made = std::make_unique<TRecordingHandler>(Log);
      Handler = made.get();
      return made;
    };
    return environment;
  }

  std::vector<std::string> Log;
  TRecordingConnections *Connections = nullptr;
  TRecordingFriends *Friends = nullptr;
  TRecordingHandler *Handler = nullptr;
};

// A stub with recording parts, a clock the test moves and no tick budget, which never connects.
class TOfflineStub {
public:
  TOfflineStub()
      : Stub(&Listener, 20, 0, [this] {
          TZmxStubEnvironment environment = Parts.MakeEnvironment();
          environment.Clock = &Clock;
          return environment;
        }()) {
    Stub.Initialize();
  }

  TManualClock Clock;
  TRecordingListener Listener;
  TRecordingParts Parts;
  TZmxStubPrivate Stub;
};

// Makes a stub against the double: 127.0.0.1 at the double's port, a tick budget of 1 ms, a clock
// the test moves. The tests step it until the double's answers have come.
class TDoubleStub {
public:
  explicit TDoubleStub(TZmxStubEnvironment environment = {}) {
    environment.Clock = &Clock;
    environment.ServiceHost = "127.0.0.1";
    environment.ServicePort = std::to_string(Double.GetServicePort());
    Stub = std::make_unique<TZmxStubPrivate>(&Listener, 20, 1, std::move(environment));
    Stub->Initialize();
  }

  // Steps the stub until the condition holds, moving the clock by ClockStep before each step;
  // false after 5 s of real time.
  template <class TCondition> bool PumpUntil(TCondition condition) {
    const std::uint64_t deadline = Platform::PerformanceCounter() + kPatienceNanoseconds;
    while (!condition()) {
      if (Platform::PerformanceCounter() > deadline) {
        return false;
      }
      Clock.Advance(ClockStep);
      Stub->Update();
    }
    return true;
  }
  // Steps the stub a few times, for answers that must not come.
  void Pump(int steps = 10) {
    for (int i = 0; i < steps; ++i) {
      Stub->Update();
    }
  }
  // Logs in with a user the double knows; true when the stub reports the connection.
  bool LogIn(const std::string &login, const std::string &password = "secret") {
    if (Stub->Connect(login.c_str(), password.c_str()) != 0) {
      return false;
    }
    return PumpUntil([&] { return Listener.HasPrefix("result "); }) && Stub->IsConnected();
  }
  // Moves the clock past the operation manager's tick and steps once.
  void AdvanceAndStep(std::uint64_t milliseconds) {
    Clock.Advance(milliseconds);
    Stub->Update();
  }

  TServiceDouble Double;
  TManualClock Clock;
  // Milliseconds the clock moves at each step of PumpUntil: 0 keeps time-outs and the keep-alive
  // still; a step above the operation manager's 100 ms lets operations see every step.
  std::uint64_t ClockStep = 0;
  TRecordingListener Listener;
  std::unique_ptr<TZmxStubPrivate> Stub;
};

} // namespace Qelvane::ZMX::Testing
