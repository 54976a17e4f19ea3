// The world's side of orders given to many units at once: the groups they form are real groups
// of the world's group list, each taking its order through a path computer over the common path,
// and the formation of the group's members along that path comes from the formation offsets.
// The strategic AI's clusterer and company placement are reduced to what a single order needs:
// the whole list is one travel cluster and one group, and the members of a group stand on one
// line across the move. Simulation thread only; one object per order (the order views of the
// groups it made live as long as it does, the groups as long as the world keeps them).
#pragma once

#include "ia/groups/GroupOrders.h"
#include "ia/orders/FormationOffsets.h"

#include <memory>
#include <vector>

namespace Qelvane::IA {

class TGroup;
class TGroupList;

class TWorldGroupOrderServices final : public IGroupOrderServices,
                                       public IFormationOffsetServices {
public:
  // Groups are made in the list (which outlives them all).
  explicit TWorldGroupOrderServices(TGroupList &groups);
  ~TWorldGroupOrderServices() override;
  TWorldGroupOrderServices(const TWorldGroupOrderServices &) = delete;
  TWorldGroupOrderServices &operator=(const TWorldGroupOrderServices &) = delete;

  // --- IGroupOrderServices ---
  // The mean of the units' positions.
  Vector3 Centroid(const TBaseUniteList &units) override;
  // The units the group path neighbours say have the target in weapon reach.
  TBaseUniteList SelectUnitsWithTargetInReach(const TBaseUniteList &units,
                                              TBaseUnite *target) override;
  // One cluster of every unit, whatever the mode.
  std::vector<TBaseUniteList> Cluster(const TBaseUniteList &units, std::int32_t mode) override;
  // The group path neighbours' route from the units' centre to the target's position, or to
  // the destination without target.
  void ComputeGroupPath(std::int32_t orderType, const TBaseUniteList &units,
                        const Vector3 &destination, TBaseUnite *target, std::int32_t pathMode,
                        TPath &path) override;
  void ComputeAttackApproachPath(TBaseUnite &unit, TBaseUnite *target, std::int32_t pathMode,
                                 TPath &path) override;
  // A new group of the list (each unit leaving its old group), seen as an order group.
  IOrderGroup *CreateGroup(const TBaseUniteList &members) override;

  // --- IFormationOffsetServices ---
  Vector2 GetUnitPosition(const TBaseUnite &unit) const override;
  // The units as one company, spaced by the first unit's moving-formation lateral distance.
  void CollectCompanies(const evector<TBaseUnite *> &units,
                        evector<TFormationCompany> &out) const override;
  // Companies side by side across the move, the first at the centre.
  void PlaceCompanies(evector<TFormationCompany> &companies, const Vector2 &centroid,
                      const Vector2 &pathEnd) const override;
  // Units on one line across the move.
  void PlaceUnits(evector<TFormationUnitEntry> &units, const Vector2 &centroid,
                  const Vector2 &pathEnd) const override;
  // No free-cell search yet: none found.
  bool FindFreeCells(const evector<TBaseUnite *> &units, const Vector2 &centre,
                     evector<Vector2> &cells) const override;

private:
  TGroupList &Groups;
  std::vector<std::unique_ptr<IOrderGroup>> Made;
};

// The group takes a group order: the path computer over the order's common path (formation
// offsets along it for the orders that keep a formation) becomes its path action, and with
// giveNow each member still in the group is given the order towards its own position of the
// unit positions ((0, 0, 0) without one). Nothing for a group that already has a path action.
void GiveGroupOrder(TGroup &group, const TGroupOrderParams &params,
                    const IFormationOffsetServices &offsets);

} // namespace Qelvane::IA
