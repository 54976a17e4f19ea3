// Player commands about a whole side: surrender, the player's option, deployment readiness, script
// items, and the commands of the settlement game family that have no effect in this one (kept so
// that a stream holding them stays readable). Field order is the wire order.
#pragma once

#include "ia/orders/NetworkAction.h"

namespace Qelvane::IA {

class TModularUnitDescriptor;

class TNetworkActionSurrender final : public TNetworkActionOf<TNetworkActionSurrender, 2, false> {
public:
  TNetworkActionSurrender() = default;
  TNetworkActionSurrender(const TTeam *side, std::uint8_t flag);
  // The world's PlayerSurrender (side, flag).
  void Execute(INetworkActionWorld &world) override;
  template <class S, class C> static bool CodeFields(S &s, C &c) {
    return c.Int32(s.SideId) && c.UInt8(s.Flag);
  }
  std::int32_t SideId = 0;
  std::uint8_t Flag = 0;
};

class TNetworkActionCommitOptionPlayer final
    : public TNetworkActionOf<TNetworkActionCommitOptionPlayer, 3, false> {
public:
  TNetworkActionCommitOptionPlayer() = default;
  TNetworkActionCommitOptionPlayer(const TTeam *side, std::int32_t optionValue);
  // Stores the value in the side; nothing when the side does not resolve.
  void Execute(INetworkActionWorld &world) override;
  template <class S, class C> static bool CodeFields(S &s, C &c) {
    return c.Int32(s.SideId) && c.Int32(s.OptionValue);
  }
  std::int32_t SideId = 0;
  std::int32_t OptionValue = 0;
};

class TNetworkActionChooseBluffCard final
    : public TNetworkActionOf<TNetworkActionChooseBluffCard, 7, false> {
public:
  // Highest card index a peer may send.
  static constexpr std::int32_t kLastCard = 20;
  TNetworkActionChooseBluffCard() = default;
  TNetworkActionChooseBluffCard(const TTeam *side, std::int32_t cardIndex, std::uint8_t flag,
                                std::int32_t value);
  // Nothing: a chosen card has no effect in this game family.
  void Execute(INetworkActionWorld &) override {}
  template <class S, class C> static bool CodeFields(S &s, C &c) {
    return c.Int32(s.SideId) && c.Ranged(s.CardIndex, 0, kLastCard) && c.UInt8(s.Flag) &&
           c.Int32(s.Value);
  }
  std::int32_t SideId = 0;
  std::int32_t CardIndex = 0;
  std::uint8_t Flag = 0;
  std::int32_t Value = 0;
};

class TNetworkActionItemFinished final
    : public TNetworkActionOf<TNetworkActionItemFinished, 16, false> {
public:
  TNetworkActionItemFinished() = default;
  TNetworkActionItemFinished(std::int32_t itemValue, const TAbstractSaveable *object);
  // The item-finished hook when installed (the scripts), else the receivers' Recv_ItemFinished
  // (item value, object or none).
  void Execute(INetworkActionWorld &world) override;
  template <class S, class C> static bool CodeFields(S &s, C &c) {
    return c.Int32(s.ItemValue) && c.Int32(s.ObjectId);
  }
  std::int32_t ItemValue = 0;
  std::int32_t ObjectId = 0;
};

class TNetworkActionPlayerReadyDuringDeploiement final
    : public TNetworkActionOf<TNetworkActionPlayerReadyDuringDeploiement, 17, false> {
public:
  TNetworkActionPlayerReadyDuringDeploiement() = default;
  explicit TNetworkActionPlayerReadyDuringDeploiement(const TTeam *side);
  // During the deployment phase, adds the side to the phase's ready sides.
  void Execute(INetworkActionWorld &world) override;
  template <class S, class C> static bool CodeFields(S &s, C &c) { return c.Int32(s.SideId); }
  std::int32_t SideId = 0;
};

class TNetworkActionAddMaterial final
    : public TNetworkActionOf<TNetworkActionAddMaterial, 19, false> {
public:
  TNetworkActionAddMaterial() = default;
  TNetworkActionAddMaterial(const TTeam *side, std::int32_t amount);
  // Nothing: material has no effect in this game family.
  void Execute(INetworkActionWorld &) override {}
  template <class S, class C> static bool CodeFields(S &s, C &c) {
    return c.Int32(s.SideId) && c.Int32(s.Amount);
  }
  std::int32_t SideId = 0;
  std::int32_t Amount = 0;
};

class TNetworkActionSpawnUnit final : public TNetworkActionOf<TNetworkActionSpawnUnit, 20, false> {
public:
  TNetworkActionSpawnUnit() = default;
  TNetworkActionSpawnUnit(const TTeam *side, const TModularUnitDescriptor *unitKind,
                          const Vector3 &position);
  // Nothing: spawning has no effect in this game family.
  void Execute(INetworkActionWorld &) override {}
  template <class S, class C> static bool CodeFields(S &s, C &c) {
    return c.Int32(s.SideId) && c.Int32(s.UnitKindId) && c.Float3(s.Position);
  }
  std::int32_t SideId = 0;
  std::int32_t UnitKindId = 0;
  Vector3 Position{0.0f, 0.0f, 0.0f};
};

class TNetworkActionOrderArmy final : public TNetworkActionOf<TNetworkActionOrderArmy, 26, true> {
public:
  // Highest army order a peer may send.
  static constexpr std::int32_t kLastArmyOrder = 3;
  TNetworkActionOrderArmy() = default;
  TNetworkActionOrderArmy(const TTeam *side, std::int32_t armyOrder, const Vector2 &position,
                          float value);
  // Nothing: armies have no effect in this game family.
  void Execute(INetworkActionWorld &) override {}
  template <class S, class C> static bool CodeFields(S &s, C &c) {
    return c.Int32(s.SideId) && c.Int32(s.Reserved) && c.Ranged(s.ArmyOrder, 0, kLastArmyOrder) &&
           c.Float(s.Position.x) && c.Float(s.Position.y) && c.Float(s.Value);
  }
  std::int32_t SideId = 0;
  // Always 0 when built here; kept as read.
  std::int32_t Reserved = 0;
  std::int32_t ArmyOrder = 0;
  Vector2 Position{0.0f, 0.0f};
  float Value = 0.0f;
};

class TNetworkActionSpawnFormation final
    : public TNetworkActionOf<TNetworkActionSpawnFormation, 28, false> {
public:
  TNetworkActionSpawnFormation() = default;
  TNetworkActionSpawnFormation(const TTeam *side, std::int32_t formationValue,
                               const Vector3 &position);
  // Nothing: formations have no effect in this game family.
  void Execute(INetworkActionWorld &) override {}
  template <class S, class C> static bool CodeFields(S &s, C &c) {
    return c.Int32(s.SideId) && c.Int32(s.FormationValue) && c.Float3(s.Position);
  }
  std::int32_t SideId = 0;
  std::int32_t FormationValue = 0;
  Vector3 Position{0.0f, 0.0f, 0.0f};
};

class TNetworkActionPlayerReturningDeploiement final
    : public TNetworkActionOf<TNetworkActionPlayerReturningDeploiement, 31, false> {
public:
  TNetworkActionPlayerReturningDeploiement() = default;
  explicit TNetworkActionPlayerReturningDeploiement(const TTeam *side);
  // During the deployment phase, takes the side out of the phase's ready sides.
  void Execute(INetworkActionWorld &world) override;
  template <class S, class C> static bool CodeFields(S &s, C &c) { return c.Int32(s.SideId); }
  std::int32_t SideId = 0;
};

} // namespace Qelvane::IA
