// Player commands of productions and smoke screens. Productions carry the money reservation made
// when the command was built, so that every machine spends the same reservation when it runs.
// Field order is the wire order.
#pragma once

#include "ia/orders/NetworkAction.h"

namespace Qelvane::IA {

class TModularUnitDescriptor;

// Highest production line a peer may send.
inline constexpr std::int32_t kLastProductionLine = 22;

class TNetworkActionLaunchFumigene final
    : public TNetworkActionOf<TNetworkActionLaunchFumigene, 8, true> {
public:
  TNetworkActionLaunchFumigene() = default;
  // Texts longer than the wire can carry are cut to kWideTextMaxLength code units.
  TNetworkActionLaunchFumigene(const TTeam *side, const Vector3 &position, std::int32_t smokeKind,
                               const TQelStringWide &text);
  void Execute(INetworkActionWorld &world) override;
  template <class S, class C> static bool CodeFields(S &s, C &c) {
    return c.Int32(s.SideId) && c.Float3(s.Position) && c.Int32(s.SmokeKind) && c.WideText(s.Text);
  }
  std::int32_t SideId = 0;
  Vector3 Position{0.0f, 0.0f, 0.0f};
  std::int32_t SmokeKind = 0;
  TQelStringWide Text;
};

class TNetworkActionCancelFumigene final
    : public TNetworkActionOf<TNetworkActionCancelFumigene, 9, true> {
public:
  TNetworkActionCancelFumigene() = default;
  TNetworkActionCancelFumigene(const TTeam *side, std::int32_t smokeNumber);
  void Execute(INetworkActionWorld &world) override;
  template <class S, class C> static bool CodeFields(S &s, C &c) {
    return c.Int32(s.SideId) && c.Int32(s.SmokeNumber);
  }
  std::int32_t SideId = 0;
  std::int32_t SmokeNumber = 0;
};

class TNetworkActionAnnuleProduction final
    : public TNetworkActionOf<TNetworkActionAnnuleProduction, 11, true> {
public:
  TNetworkActionAnnuleProduction() = default;
  TNetworkActionAnnuleProduction(const TTeam *side, std::int32_t productionId,
                                 std::int32_t productionLine);
  void Execute(INetworkActionWorld &world) override;
  template <class S, class C> static bool CodeFields(S &s, C &c) {
    return c.Int32(s.SideId) && c.Int32(s.ProductionId) &&
           c.Ranged(s.ProductionLine, 0, kLastProductionLine);
  }
  std::int32_t SideId = 0;
  std::int32_t ProductionId = 0;
  std::int32_t ProductionLine = 0;
};

class TNetworkActionChangeProduction final
    : public TNetworkActionOf<TNetworkActionChangeProduction, 12, true> {
public:
  TNetworkActionChangeProduction() = default;
  TNetworkActionChangeProduction(const TTeam *side, std::span<const std::int32_t> productionIds,
                                 std::span<const std::int32_t> productionLines,
                                 std::span<const TPlacementRequest> first,
                                 std::span<const TPlacementRequest> second,
                                 std::span<const float> values, const TModularUnitInstance *unit);
  void Execute(INetworkActionWorld &world) override;
  template <class S, class C> static bool CodeFields(S &s, C &c) {
    return c.Int32(s.SideId) && c.Int32List(s.ProductionIds) &&
           c.RangedInt32List(s.ProductionLines, 0, kLastProductionLine) &&
           c.PlacementList(s.First) && c.PlacementList(s.Second) && c.FloatList(s.Values) &&
           c.UnitReference(s.Unit);
  }
  std::int32_t SideId = 0;
  TCommandInt32List ProductionIds;
  TCommandInt32List ProductionLines;
  TPlacementRequestList First;
  TPlacementRequestList Second;
  TCommandFloatList Values;
  TNetworkUnitReference Unit;
};

class TNetworkActionProductionUnite final
    : public TNetworkActionOf<TNetworkActionProductionUnite, 13, true> {
public:
  TNetworkActionProductionUnite() = default;
  TNetworkActionProductionUnite(const TTeam *side, const TModularUnitDescriptor *unitKind,
                                std::int32_t reservation, std::int32_t count,
                                std::span<const TPlacementRequest> placements, std::uint8_t flag,
                                const TModularUnitInstance *producer, std::int32_t value,
                                const TModularUnitDescriptor *secondUnitKind,
                                std::span<const std::int32_t> values, std::int32_t phaseType);
  void Execute(INetworkActionWorld &world) override;
  template <class S, class C> static bool CodeFields(S &s, C &c) {
    return c.Int32(s.SideId) && c.Int32(s.UnitKindId) && c.Int32(s.Reservation) &&
           c.Int32(s.Count) && c.PlacementList(s.Placements) && c.UInt8(s.Flag) &&
           c.UnitReference(s.Producer) && c.Int32(s.Value) && c.Int32(s.SecondUnitKindId) &&
           c.Int32List(s.Values) && c.Int32(s.PhaseType);
  }
  std::int32_t SideId = 0;
  std::int32_t UnitKindId = 0;
  std::int32_t Reservation = 0;
  std::int32_t Count = 0;
  TPlacementRequestList Placements;
  std::uint8_t Flag = 0;
  TNetworkUnitReference Producer;
  std::int32_t Value = 0;
  std::int32_t SecondUnitKindId = 0;
  TCommandInt32List Values;
  std::int32_t PhaseType = 0;
};

class TNetworkActionProductionBatiment final
    : public TNetworkActionOf<TNetworkActionProductionBatiment, 14, true> {
public:
  TNetworkActionProductionBatiment() = default;
  TNetworkActionProductionBatiment(const TTeam *side, const TModularUnitDescriptor *buildingKind,
                                   std::int32_t reservation, const Vector3 &position, float angle,
                                   const TModularUnitInstance *unit, std::uint8_t flag,
                                   std::int32_t value);
  void Execute(INetworkActionWorld &world) override;
  template <class S, class C> static bool CodeFields(S &s, C &c) {
    return c.Int32(s.SideId) && c.Int32(s.BuildingKindId) && c.Int32(s.Reservation) &&
           c.Float3(s.Position) && c.Float(s.Angle) && c.UnitReference(s.Unit) &&
           c.UInt8(s.Flag) && c.Int32(s.Value);
  }
  std::int32_t SideId = 0;
  std::int32_t BuildingKindId = 0;
  std::int32_t Reservation = 0;
  Vector3 Position{0.0f, 0.0f, 0.0f};
  // Orientation in radians.
  float Angle = 0.0f;
  TNetworkUnitReference Unit;
  std::uint8_t Flag = 0;
  std::int32_t Value = 0;
};

class TNetworkActionProductionTechno final
    : public TNetworkActionOf<TNetworkActionProductionTechno, 15, true> {
public:
  TNetworkActionProductionTechno() = default;
  TNetworkActionProductionTechno(const TTeam *side, const TModularUnitDescriptor *technology,
                                 std::int32_t reservation);
  void Execute(INetworkActionWorld &world) override;
  template <class S, class C> static bool CodeFields(S &s, C &c) {
    return c.Int32(s.SideId) && c.Int32(s.TechnologyId) && c.Int32(s.Reservation);
  }
  std::int32_t SideId = 0;
  std::int32_t TechnologyId = 0;
  std::int32_t Reservation = 0;
};

} // namespace Qelvane::IA
