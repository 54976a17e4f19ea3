#include "network/online/zmx/ZmxStub.h"

#include "network/online/zmx/ZmxSessionManager.h"
#include "network/online/zmx/ZmxStubPrivate.h"

namespace Qelvane::ZMX {
namespace {

TZmxStub *gStub = nullptr;

} // namespace

TZmxStub::TZmxStub(std::unique_ptr<TZmxStubPrivate> stub) : Stub(std::move(stub)) {}

TZmxStub::~TZmxStub() = default;

std::int32_t TZmxStub::Connect(const char *login, const char *password, const char *, const char *,
                               const char *) {
  return Stub->Connect(login, password);
}

void TZmxStub::Update() {
  Stub->Update();
}

void TZmxStub::DisconnectFromZmxIFP(std::int32_t reason) {
  Stub->DisconnectFromZmxIFP(reason);
}

bool TZmxStub::IsConnected() const {
  return Stub->IsConnected();
}

ZmxUserId TZmxStub::GetOwnUserId() const {
  return *Stub->GetOwnUserId();
}

void TZmxStub::LeaveLobby(std::uint32_t sessionId) {
  Stub->LeaveLobby(sessionId, ZmxLeaveReason::LocalUserRequestLeave);
}

std::uint16_t TZmxStub::GetNbPlayers(std::uint32_t sessionId) {
  return Stub->GetNbPlayers(sessionId);
}

std::string TZmxStub::GetProperty(std::uint32_t sessionId, std::uint32_t key) {
  std::string value;
  if (TZmxSessionManager *sessions = Stub->GetSessionManager()) {
    sessions->GetProperty(sessionId, key, value);
  }
  return value;
}

ZmxUserId TZmxStub::GetUserId(std::uint32_t sessionId, std::int32_t sessionPlayerId) {
  TZmxSessionManager *sessions = Stub->GetSessionManager();
  return sessions != nullptr ? sessions->GetUserId(sessionId, sessionPlayerId) : kInvalidUserId;
}

const TZmxSessionPlayers *TZmxStub::GetPlayers(std::uint32_t sessionId) {
  TZmxSessionManager *sessions = Stub->GetSessionManager();
  return sessions != nullptr ? sessions->GetPlayers(sessionId) : nullptr;
}

bool TZmxStub::SendPacketTo(std::uint32_t sessionId, std::int32_t target,
                            const Network::TNetworkPacket &packet, std::uint32_t flags) {
  return Stub->SendPacketTo(sessionId, target, packet, flags);
}

bool TZmxStub::SendGameResult(std::uint32_t sessionId, const Network::TNetworkPacket &packet) {
  return Stub->SendGameResult(sessionId, packet);
}

bool TZmxStub::SendRelayControl(std::uint32_t sessionId, bool value) {
  if (!value) {
    TZmxSessionManager *sessions = Stub->GetSessionManager();
    if (!Stub->IsConnected() || sessions == nullptr || !sessions->IsConnectedToRelay(sessionId)) {
      return false;
    }
  }
  return Stub->SendRelayControl(sessionId, value ? 1 : 0);
}

bool TZmxStub::GetUserNetStats(ZmxUserId user, std::uint32_t &roundTripMilliseconds,
                               float &lossPercent) {
  return Stub->GetUserNetStats(user, roundTripMilliseconds, lossPercent);
}

TZmxStub *CreateZmxStub(IZmxStubListener *listener, std::int32_t gameId,
                        std::uint32_t tickBudgetMs) {
  if (gStub == nullptr) {
    auto stub =
        std::make_unique<TZmxStubPrivate>(listener, gameId, tickBudgetMs, ZmxStubSettings());
    stub->Initialize();
    gStub = new TZmxStub(std::move(stub));
  }
  return gStub;
}

void DestroyZmxStub() {
  if (gStub == nullptr) {
    return;
  }
  gStub->GetPrivateStub().Shutdown();
  delete gStub;
  gStub = nullptr;
}

TZmxStub *GetZmxStub() {
  return gStub;
}

} // namespace Qelvane::ZMX
