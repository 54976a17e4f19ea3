// Player commands of the settlement layer: connecting, regrouping and upgrading agglomerations,
// collecting resources, adding buildings. Field order is the wire order.
#pragma once

#include "ia/orders/NetworkAction.h"

namespace Qelvane::IA {

// Connect (21), regroup (22) and collect (25): two unit references.
template <class D, std::uint8_t Type> class TNetworkActionUnitPair : public TNetworkActionOf<D, Type, false> {
public:
  TNetworkActionUnitPair() = default;
  TNetworkActionUnitPair(const TModularUnitInstance *first, const TModularUnitInstance *second)
      : First(TNetworkUnitReference::Of(first)), Second(TNetworkUnitReference::Of(second)) {}
  template <class S, class C> static bool CodeFields(S &s, C &c) {
    return c.UnitReference(s.First) && c.UnitReference(s.Second);
  }
  TNetworkUnitReference First;
  TNetworkUnitReference Second;
};

class TNetworkActionConnectAgglos final
    : public TNetworkActionUnitPair<TNetworkActionConnectAgglos, 21> {
public:
  using TNetworkActionUnitPair::TNetworkActionUnitPair;
  // The settlement layer's connection message (from, to).
  void Execute(INetworkActionWorld &world) override;
};

class TNetworkActionRegroupAgglos final
    : public TNetworkActionUnitPair<TNetworkActionRegroupAgglos, 22> {
public:
  using TNetworkActionUnitPair::TNetworkActionUnitPair;
  // The settlement layer's regrouping message (from, to).
  void Execute(INetworkActionWorld &world) override;
};

class TNetworkActionCollectResource final
    : public TNetworkActionUnitPair<TNetworkActionCollectResource, 25> {
public:
  using TNetworkActionUnitPair::TNetworkActionUnitPair;
  // The settlement layer's resource collection message (collector, resource).
  void Execute(INetworkActionWorld &world) override;
};

// Add building (23) and upgrade (24): one unit reference, resolved, with no effect in this game
// family.
template <class D, std::uint8_t Type> class TNetworkActionOneUnit : public TNetworkActionOf<D, Type, false> {
public:
  TNetworkActionOneUnit() = default;
  explicit TNetworkActionOneUnit(const TModularUnitInstance *unit)
      : Unit(TNetworkUnitReference::Of(unit)) {}
  void Execute(INetworkActionWorld &world) override {
    TNetworkAction::ResolveUnit(world, Unit);
  }
  template <class S, class C> static bool CodeFields(S &s, C &c) { return c.UnitReference(s.Unit); }
  TNetworkUnitReference Unit;
};

class TNetworkActionAddBuilding final : public TNetworkActionOneUnit<TNetworkActionAddBuilding, 23> {
public:
  using TNetworkActionOneUnit::TNetworkActionOneUnit;
};

class TNetworkActionUpgradeAgglo final
    : public TNetworkActionOneUnit<TNetworkActionUpgradeAgglo, 24> {
public:
  using TNetworkActionOneUnit::TNetworkActionOneUnit;
};

} // namespace Qelvane::IA
