// One order of the computer opponent waiting in its order queue (see OrderTaskProcessing.h): the
// units to command, the point, the targets and the few option values, kept until the queue
// applies it. The order watches each of its units, so that a unit that dies leaves the queue's
// bookkeeping at once, and it saves and loads itself as part of the queue's record.
#pragma once

#include "core/math/QelVector.h"
#include "core/memory/KillableContainer.h"
#include "ia/unit/BaseUniteList.h"

#include <cstdint>

namespace Qelvane {
class TStream;
}

namespace Qelvane::IA {

class IQueuedOrderService;
class TOrderTaskProcessing;

class TOrderToApply : public IKillableContainer {
public:
  // The kind of an order made for loading (do nothing).
  static constexpr std::int32_t kDefaultKind = 9;
  // The order entry's argument of an order made for loading.
  static constexpr std::int32_t kDefaultParameter = 2;
  // The status flag that keeps a unit out of the queued orders it is listed in.
  static constexpr std::uint32_t kExcludedUnitFlag = 29;
  // The order kind the parameter block names when applied (attack) and the block's count.
  static constexpr std::int32_t kAppliedOrderType = 6;
  static constexpr std::int32_t kAppliedCount = 3;
  // Bytes of the smallest saved order: kind, empty unit list, point, empty target list, two
  // flags, parameter, target flag.
  static constexpr std::uint32_t kMinSavedBytes = 4 + 4 + 12 + 4 + 1 + 1 + 4 + 1;

  // An empty order for LoadState.
  TOrderToApply();
  // An order of the owner for the units; watches each unit.
  TOrderToApply(TOrderTaskProcessing *owner, std::int32_t kind, const TBaseUniteList &units,
                const Vector3 &position, const TBaseUniteList &targets, std::uint8_t flagA,
                std::uint8_t flagB, std::int32_t parameter);
  // Stops watching the units still listed.
  ~TOrderToApply() override;
  TOrderToApply(const TOrderToApply &) = delete;
  TOrderToApply &operator=(const TOrderToApply &) = delete;

  // Gives the order to its units that are not excluded, against the targets the first unit's
  // side may attack, and frees every listed unit from the queue's bookkeeping. Nothing without
  // units.
  void Apply(IQueuedOrderService &service);
  // The unit leaves the order (no longer watched); a unit not listed changes nothing.
  void RemoveUnit(TBaseUnite *unit);

  // Writes the order's record.
  void FillState(TStream &stream);
  // Reads a record written by FillState and watches the units found; false when the bytes are
  // damaged (a count beyond them, or too few).
  bool LoadState(TStream &stream);

  void SetOwner(TOrderTaskProcessing *owner) { Owner = owner; }
  TOrderTaskProcessing *GetOwner() const { return Owner; }
  std::int32_t GetKind() const { return Kind; }
  TBaseUniteList &GetUnits() { return Units; }
  TBaseUniteList &GetTargets() { return Targets; }
  const Vector3 &GetPosition() const { return Position; }
  std::int32_t GetParameter() const { return Parameter; }
  std::uint8_t GetFlagA() const { return FlagA; }
  std::uint8_t GetFlagB() const { return FlagB; }
  bool HasTarget() const { return TargetFlag != 0; }

  void NotifyKilled(TKillable *) override {}
  // A listed unit is dying: the owner forgets it (the unit list drops it by itself).
  void OnKillableDestroyed(TKillable *killable) override;

private:
  void WatchUnits();

  TOrderTaskProcessing *Owner = nullptr;
  std::int32_t Kind = kDefaultKind;
  TBaseUniteList Units;
  Vector3 Position{0.0f, 0.0f, 0.0f};
  TBaseUniteList Targets;
  std::int32_t Parameter = kDefaultParameter;
  std::uint8_t FlagA = 0;
  std::uint8_t FlagB = 0;
  std::uint8_t TargetFlag = 0;
};

} // namespace Qelvane::IA
