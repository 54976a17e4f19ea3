// The world's answers to a group formation plan of units in the world: the map's rectangle, the
// members' places in the moving formation (one line across the move) and around the destination
// (the end-of-move formation slots), the leader's aim point, and the straight traces and route
// requests the formation envelope makes on the loaded map. Without a loaded map the ground is
// open: traces reach their end and routes are straight. Simulation thread only.
#pragma once

#include "ia/movement/FormationEnvelop.h"
#include "ia/settlement/GroupFormation.h"

namespace Qelvane::IA {

class TWorldGroupFormationServices final : public IGroupFormationServices,
                                           public IFormationEnvelopServices {
public:
  // The process's instance (stateless: every answer reads the current world).
  static const TWorldGroupFormationServices &Get();

  // --- IGroupFormationServices ---
  // The loaded map's bounds; the whole float plane without a map.
  TMapRectangle GetMapRectangle() const override;
  // One line across the move from first to last, members in record order, spaced by their
  // kind's moving-formation lateral distance.
  void PlaceSlots(evector<TGroupFormationRecord> &records, const Vector2 &first,
                  const Vector2 &last, bool production) const override;
  // Every member the same key: the plan keeps the members' order.
  std::int32_t GetSortKey(const void *member, bool production) const override;
  // The end-of-move formation at the destination, facing away from the members' centre.
  void PlaceDestinations(evector<TGroupFormationRecord> &records, const Vector3 &destination,
                         bool flagA, bool flagB, bool production) const override;
  // The tactical movement kind in the war game, the other family's elsewhere.
  std::int32_t GetEnvelopeMovementKind(const evector<const void *> &members,
                                       bool production) const override;
  const IFormationEnvelopServices &GetEnvelopeServices() const override { return *this; }
  // No handler data: the envelope's route requests run for the movement kind.
  const TMouvementHandlerData *GetMemberData(const void *member, bool production) const override;
  // The unit's position (production items are not units: (0, 0)).
  Vector2 GetMemberPosition(const void *member, bool production) const override;
  // The leader's position, or its handler's estimate 5 s ahead while it moves.
  Vector3 GetLeaderAimPoint(const TBaseUnite &leader, bool envelopeFlag) const override;
  // A last straight leg from the path's end to the aim point brought inside the map.
  void AddLeaderLeg(TPath &path, const TMapRectangle &map, const Vector3 &aim, float lead,
                    const void *member, const TBaseUnite &leader) const override;

  // --- IFormationEnvelopServices ---
  // The movement layer's straight move from `from` towards `to` on the loaded map; `to` without.
  Vector2 TraceStraightLine(std::int32_t movementKind, const Vector2 &from,
                            const Vector2 &to) const override;
  // One finder request on the loaded map without road preference (a straight segment when
  // directPaths or without a map).
  bool RequestPath(const Vector2 &from, const Vector2 &to, const TMouvementHandlerData *unit,
                   std::int32_t movementKind, std::uint8_t directPaths,
                   TPath &out) const override;
  Vector2 GetMapMin() const override { return GetMapRectangle().Min; }
  Vector2 GetMapMax() const override { return GetMapRectangle().Max; }
};

} // namespace Qelvane::IA
