#include "ia/orders/OrderToApply.h"

#include "core/files/Stream.h"
#include "ia/orders/OrderTaskProcessing.h"
#include "ia/orders/QueuedOrderService.h"
#include "ia/save/SaveVector.h"
#include "ia/save/StreamSaveReader.h"
#include "ia/save/StreamSaveWriter.h"
#include "ia/unit/BaseUnite.h"
#include "ia/unit/UnitSaveHelpers.h"

namespace Qelvane::IA {

TOrderToApply::TOrderToApply() = default;

TOrderToApply::TOrderToApply(TOrderTaskProcessing *owner, std::int32_t kind,
                             const TBaseUniteList &units, const Vector3 &position,
                             const TBaseUniteList &targets, std::uint8_t flagA,
                             std::uint8_t flagB, std::int32_t parameter)
    : Owner(owner), Kind(kind), Units(units), Position(position), Targets(targets),
      Parameter(parameter), FlagA(flagA), FlagB(flagB),
      TargetFlag(targets.GetCount() != 0 ? 1 : 0) {
  WatchUnits();
}

TOrderToApply::~TOrderToApply() {
  for (std::uint32_t i = 0; i < Units.GetCount(); ++i) {
    Units.Get(i)->RemoveContainer(this);
  }
}

void TOrderToApply::WatchUnits() {
  for (std::uint32_t i = 0; i < Units.GetCount(); ++i) {
    Units.Get(i)->AddContainer(this);
  }
}

void TOrderToApply::OnKillableDestroyed(TKillable *killable) {
  if (Owner != nullptr) {
    Owner->OnUnitDestroyed(static_cast<TBaseUnite *>(killable));
  }
}

void TOrderToApply::RemoveUnit(TBaseUnite *unit) {
  if (!Units.Contains(unit)) {
    return;
  }
  unit->RemoveContainer(this);
  Units.Remove(unit);
}

void TOrderToApply::Apply(IQueuedOrderService &service) {
  if (Units.GetCount() == 0) {
    return;
  }
  const TTeam *side = Units.Get(0)->GetTeam();
  TBaseUniteList targets;
  for (std::uint32_t i = 0; i < Targets.GetCount(); ++i) {
    TBaseUnite *target = Targets.Get(i);
    if (service.IsHostileTarget(*target, side)) {
      targets.Add(target);
    }
  }
  TBaseUniteList units;
  // Releasing units changes the list: work on a copy of its pointers.
  evector<TBaseUnite *> listed;
  for (std::uint32_t i = 0; i < Units.GetCount(); ++i) {
    TBaseUnite *unit = Units.Get(i);
    listed.push_back(unit);
    if (!unit->HasStatusFlag(kExcludedUnitFlag)) {
      units.Add(unit);
    }
  }
  if (Owner != nullptr) {
    for (TBaseUnite *unit : listed) {
      Owner->ReleaseUnit(unit);
    }
  }
  const TOrderParams params(0, FlagA, FlagB, 0, 0, kAppliedOrderType, 0, kAppliedCount, 0, 0, 0);
  service.GiveOrderToUnits(units, Position, targets, params, Parameter, TQueuedOrderTrailing{});
}

void TOrderToApply::FillState(TStream &stream) {
  {
    TStreamSaveWriter writer(stream);
    writer.WriteValue<std::int32_t>(Kind);
  }
  WriteUnitList(Units, stream);
  {
    TStreamSaveWriter writer(stream);
    WriteSavedVector(writer, Position);
  }
  WriteUnitList(Targets, stream);
  TStreamSaveWriter writer(stream);
  writer.WriteValue<std::uint8_t>(FlagA);
  writer.WriteValue<std::uint8_t>(FlagB);
  writer.WriteValue<std::int32_t>(Parameter);
  writer.WriteValue<std::uint8_t>(TargetFlag);
}

bool TOrderToApply::LoadState(TStream &stream) {
  {
    TStreamSaveReader reader(stream);
    Kind = reader.ReadValue<std::int32_t>();
    if (reader.HasFailed()) {
      return false;
    }
  }
  const bool unitsRead = ReadUnitList(Units, stream);
  // Units found are watched even when the rest is damaged, so the destructor's unwatching holds.
  WatchUnits();
  if (!unitsRead) {
    return false;
  }
  {
    TStreamSaveReader reader(stream);
    Position = ReadSavedVector(reader);
    if (reader.HasFailed()) {
      return false;
    }
  }
  if (!ReadUnitList(Targets, stream)) {
    return false;
  }
  TStreamSaveReader reader(stream);
  FlagA = reader.ReadValue<std::uint8_t>();
  FlagB = reader.ReadValue<std::uint8_t>();
  Parameter = reader.ReadValue<std::int32_t>();
  TargetFlag = reader.ReadValue<std::uint8_t>();
  return !reader.HasFailed();
}

} // namespace Qelvane::IA
