// The formation of a group moving under one order, as its path computer sees it: the settlement
// layer's plan (TGroupFormation) over the members, a copy of the common route it reads, and the
// world's answers to its placements. The group code reads the plan's own offset tables, in their
// entry order, so a save or a layout never follows addresses.
#pragma once

#include "ia/groups/GroupFormationPort.h"
#include "ia/movement/Path.h"
#include "ia/settlement/GroupFormation.h"

namespace Qelvane::IA {

class TUnitGroupFormation final : public IGroupFormation {
public:
  // Keeps the members, the route, the tables and the destination of the setup (not started).
  // The services outlive the formation.
  TUnitGroupFormation(const TGroupFormationSetup &setup, const IGroupFormationServices &services);

  // Places the missing slots and destinations, the rows and the lanes' envelope.
  void StartForUnits() override;
  void ComputeUnitPath(TBaseUnite &unit, float advance, TBaseUnite *leader, TPath &path, bool g,
                       bool f) override;
  bool RemoveUnit(TBaseUnite *unit) override;
  TFormationEnvelop *GetFormationEnvelop() const override { return Plan.GetEnvelope(); }
  Vector3 GetDestination() const override { return Plan.GetDestination(); }
  // The members' slots in the moving formation.
  const TUnitOffsetTable &GetOffsetsA() const override { return Plan.GetSlots(); }
  // The members' places around the destination.
  const TUnitOffsetTable &GetOffsetsB() const override { return Plan.GetDestinations(); }

  const TGroupFormation &GetPlan() const { return Plan; }

private:
  TPath Route;
  TGroupFormation Plan;
};

} // namespace Qelvane::IA
