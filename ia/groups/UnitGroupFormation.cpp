#include "ia/groups/UnitGroupFormation.h"

#include "ia/unit/BaseUnite.h"

namespace Qelvane::IA {
namespace {

void ToPlanTable(const TGroupOffsetTable *from, TUnitOffsetTable &to) {
  if (from == nullptr) {
    return;
  }
  for (const TGroupOffsetTable::TEntry &entry : from->GetEntries()) {
    to.FindOrInsert(entry.Unit).Item->second = entry.Offset;
  }
}

void FromPlanTable(const TUnitOffsetTable &from, TGroupOffsetTable &to) {
  to.Clear();
  for (const auto &entry : from) {
    to.Set(static_cast<TBaseUnite *>(const_cast<void *>(entry.first)), entry.second);
  }
}

} // namespace

TUnitGroupFormation::TUnitGroupFormation(const TGroupFormationSetup &setup,
                                         const IGroupFormationServices &services) {
  if (setup.Path != nullptr) {
    Route = *setup.Path;
  }
  TUnitOffsetTable slots;
  TUnitOffsetTable destinations;
  ToPlanTable(setup.OffsetsA, slots);
  ToPlanTable(setup.OffsetsB, destinations);
  const evector<TBaseUnite *> none;
  Plan.Construct(setup.Members != nullptr ? *setup.Members : none, slots, destinations, &Route,
                 setup.Destination, setup.DirectPaths, setup.Flag2 != 0, setup.Flag3 != 0,
                 setup.Flag4 != 0, services);
  RefreshOffsets();
}

void TUnitGroupFormation::StartForUnits() {
  Plan.ComputeForUnits();
  RefreshOffsets();
}

void TUnitGroupFormation::ComputeUnitPath(TBaseUnite &unit, float advance, TBaseUnite *leader,
                                          TPath &path, bool g, bool f) {
  Plan.ApplyToUnit(&unit, advance, leader, path, g, f);
}

bool TUnitGroupFormation::RemoveUnit(TBaseUnite *unit) {
  const bool held = Plan.RemoveUnit(unit);
  OffsetsA.Remove(unit);
  OffsetsB.Remove(unit);
  return held;
}

void TUnitGroupFormation::RefreshOffsets() {
  FromPlanTable(Plan.GetSlots(), OffsetsA);
  FromPlanTable(Plan.GetDestinations(), OffsetsB);
}

} // namespace Qelvane::IA
