#include "ia/groups/UnitGroupFormation.h"

#include "ia/unit/BaseUnite.h"

namespace Qelvane::IA {
TUnitGroupFormation::TUnitGroupFormation(const TGroupFormationSetup &setup,
                                         const IGroupFormationServices &services) {
  if (setup.Path != nullptr) {
    Route = *setup.Path;
  }
  const TUnitOffsetTable noOffsets;
  const evector<TBaseUnite *> none;
  Plan.Construct(setup.Members != nullptr ? *setup.Members : none,
                 setup.OffsetsA != nullptr ? *setup.OffsetsA : noOffsets,
                 setup.OffsetsB != nullptr ? *setup.OffsetsB : noOffsets, &Route, setup.Destination,
                 setup.DirectPaths, setup.Flag2 != 0, setup.Flag3 != 0, setup.Flag4 != 0, services,
                 setup.SlotsAsGiven);
}

void TUnitGroupFormation::StartForUnits() {
  Plan.ComputeForUnits();
}

void TUnitGroupFormation::ComputeUnitPath(TBaseUnite &unit, float advance, TBaseUnite *leader,
                                          TPath &path, bool g, bool f) {
  Plan.ApplyToUnit(&unit, advance, leader, path, g, f);
}

bool TUnitGroupFormation::RemoveUnit(TBaseUnite *unit) {
  return Plan.RemoveUnit(unit);
}

} // namespace Qelvane::IA
