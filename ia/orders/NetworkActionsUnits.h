// Player commands about units: orders (stop, group orders, standard orders, altitude), kills from
// scripts, armies, weapon switching and a building's waiting flag. Unit lists are references
// (id, DescriptorId) taken when the command is built; field order is the wire order.
#pragma once

#include "ia/orders/NetworkAction.h"

namespace Qelvane::IA {

// Order kinds these commands give.
inline constexpr std::int32_t kOrderStop = 10;
inline constexpr std::int32_t kOrderGoUp = 18;
inline constexpr std::int32_t kOrderGoDown = 19;
// Highest order mode (request kind) a peer may send with an order.
inline constexpr std::int32_t kLastOrderMode = 2;

class TNetworkActionStop final : public TNetworkActionOf<TNetworkActionStop, 4, true> {
public:
  TNetworkActionStop() = default;
  explicit TNetworkActionStop(TResolvedUnitList &units);
  // GiveStopOrder on the units that still resolve, also when none does.
  void Execute(INetworkActionWorld &world) override;
  template <class S, class C> static bool CodeFields(S &s, C &c) { return c.UnitList(s.Units); }
  TNetworkUnitReferenceList Units;
};

// The Stop order: the units' handles with default parameters of kind Stop, no targets, position
// (0, 0, 0), request kind 0.
void GiveStopOrder(INetworkActionReceivers &receivers, TResolvedUnitList &units);

class TNetworkActionCreateGroup final
    : public TNetworkActionOf<TNetworkActionCreateGroup, 5, true> {
public:
  TNetworkActionCreateGroup() = default;
  TNetworkActionCreateGroup(const Vector3 &position, TResolvedUnitList &units,
                            TResolvedUnitList &targets, const TOrderParams &params,
                            std::int32_t mode);
  // DispatchGroupCreation on the targets and units that still resolve.
  void Execute(INetworkActionWorld &world) override;
  template <class S, class C> static bool CodeFields(S &s, C &c) {
    return c.Float3(s.Position) && c.UnitList(s.Units) && c.UnitList(s.Targets) &&
           c.OrderParams(s.Params) && c.Ranged(s.Mode, 0, kLastOrderMode);
  }
  Vector3 Position{0.0f, 0.0f, 0.0f};
  TNetworkUnitReferenceList Units;
  TNetworkUnitReferenceList Targets;
  TOrderParams Params;
  std::int32_t Mode = 0;
};

// A group order (Kordane only): each unit's and target's handle once, first occurrence kept, to
// the dispatch with request kind 4 and a group record (mode; flags 0, 1, 0, 0).
void DispatchGroupCreation(INetworkActionReceivers &receivers, const Vector3 &position,
                           TResolvedUnitList &units, TResolvedUnitList &targets,
                           const TOrderParams &params, std::int32_t mode);

class TNetworkActionGiveOrderStandard final
    : public TNetworkActionOf<TNetworkActionGiveOrderStandard, 6, true> {
public:
  TNetworkActionGiveOrderStandard() = default;
  // Ids become references with DescriptorId 0.
  TNetworkActionGiveOrderStandard(std::span<const std::int32_t> unitIds,
                                  std::span<const std::int32_t> targetIds, const Vector3 &position,
                                  const TOrderParams &params, std::int32_t mode);
  // The dispatch by ids, the mode as request kind.
  void Execute(INetworkActionWorld &world) override;
  template <class S, class C> static bool CodeFields(S &s, C &c) {
    return c.UnitList(s.Units) && c.UnitList(s.Targets) && c.Float3(s.Position) &&
           c.OrderParams(s.Params) && c.Ranged(s.Mode, 0, kLastOrderMode);
  }
  TNetworkUnitReferenceList Units;
  TNetworkUnitReferenceList Targets;
  Vector3 Position{0.0f, 0.0f, 0.0f};
  TOrderParams Params;
  std::int32_t Mode = 0;
};

class TNetworkActionSetWaitingFlag final
    : public TNetworkActionOf<TNetworkActionSetWaitingFlag, 10, false> {
public:
  TNetworkActionSetWaitingFlag() = default;
  TNetworkActionSetWaitingFlag(const TModularUnitInstance *building, std::uint8_t waiting);
  // Resolves the building; the flag has no effect in this game family.
  void Execute(INetworkActionWorld &world) override;
  template <class S, class C> static bool CodeFields(S &s, C &c) {
    return c.UnitReference(s.Building) && c.UInt8(s.Waiting);
  }
  TNetworkUnitReference Building;
  std::uint8_t Waiting = 0;
};

// Whether a peer may send a kill reason: 0 to 7, or 9.
constexpr bool IsKillReasonAccepted(std::int32_t reason) {
  return (reason >= 0 && reason <= 7) || reason == 9;
}

class TNetworkActionKill final : public TNetworkActionOf<TNetworkActionKill, 18, false> {
public:
  TNetworkActionKill() = default;
  TNetworkActionKill(TResolvedUnitList &units, std::int32_t reason);
  // Kills the first unit that resolves (a gameplay kill with the reason); the others are left.
  void Execute(INetworkActionWorld &world) override;
  template <class S, class C> static bool CodeFields(S &s, C &c) {
    return c.UnitList(s.Units) && c.Checked(s.Reason, IsKillReasonAccepted);
  }
  TNetworkUnitReferenceList Units;
  std::int32_t Reason = 0;
};

class TNetworkActionCreateArmy final : public TNetworkActionOf<TNetworkActionCreateArmy, 27, false> {
public:
  TNetworkActionCreateArmy() = default;
  // Each live unit becomes a reference with DescriptorId 0.
  TNetworkActionCreateArmy(const TTeam *side, TResolvedUnitList &units);
  // Nothing: armies have no effect in this game family.
  void Execute(INetworkActionWorld &) override {}
  template <class S, class C> static bool CodeFields(S &s, C &c) {
    return c.Int32(s.SideId) && c.UnitList(s.Units);
  }
  std::int32_t SideId = 0;
  TNetworkUnitReferenceList Units;
};

class TNetworkActionDeactivateWeapon final
    : public TNetworkActionOf<TNetworkActionDeactivateWeapon, 29, true> {
public:
  TNetworkActionDeactivateWeapon() = default;
  TNetworkActionDeactivateWeapon(std::int32_t unitId, std::span<const TWeaponIndex> weapons,
                                 std::uint8_t deactivate);
  // Switches the weapons off (flag 1) or on.
  void Execute(INetworkActionWorld &world) override;
  template <class S, class C> static bool CodeFields(S &s, C &c) {
    return c.Int32(s.UnitId) && c.WeaponList(s.Weapons) && c.UInt8(s.Deactivate);
  }
  std::int32_t UnitId = 0;
  TWeaponIndexList Weapons;
  std::uint8_t Deactivate = 0;
};

class TNetworkActionChangeAltitude final
    : public TNetworkActionOf<TNetworkActionChangeAltitude, 30, true> {
public:
  // The request that sends units down; every other one sends them up.
  static constexpr std::int32_t kRequestDown = 2;
  // Highest request a peer may send.
  static constexpr std::int32_t kLastRequest = 4;
  TNetworkActionChangeAltitude() = default;
  TNetworkActionChangeAltitude(TResolvedUnitList &units, std::int32_t request);
  // Every live unit that resolves goes up or down at its own position.
  void Execute(INetworkActionWorld &world) override;
  template <class S, class C> static bool CodeFields(S &s, C &c) {
    return c.UnitList(s.Units) && c.Ranged(s.Request, 0, kLastRequest);
  }
  TNetworkUnitReferenceList Units;
  std::int32_t Request = 0;
};

} // namespace Qelvane::IA
