// The unit state services of a running battle. The order states' move requests go to the unit's
// own movement handler, which reports back through the unit's movement events: the move's end
// reaches the state as event 2 carrying the request's identifier. A unit in a group reports ready
// to its group, whose path computer starts the unit's formation move. Every other entry keeps the
// defaults' answers until the module that serves it plugs in. The native game flow installs these
// services while it runs (unless some are installed already), so that a unit given an order in a
// battle actually drives to its point.
#pragma once

#include "ia/states/UnitStateServices.h"

namespace Qelvane::IA {

class TWorldUnitStateServices : public TUnitStateServices {
public:
  // The world's move-request counter (its saved 32-bit value, 0 when the world is made) plus 1,
  // kept there: identifiers stay unique across a save and its load, so that the end of a request
  // made before the save never passes for the end of one made after the load.
  std::int32_t NextRequestId() override;
  // The handler takes a path-finding target towards the request's end point (the position, or
  // the exit of a building's segment) with the movement kind, under the request's identifier; a
  // unit whose handler takes no targets does not move.
  void StartMove(TBaseUnite &unit, const TUnitMoveRequest &request) override;
  // A unit is in a group while the world's group list holds it as a member.
  bool IsInGroup(const TBaseUnite &unit) const override;
  // The group's path computer moves only units whose handler follows paths (land vehicles and
  // helicopters).
  bool CanFollowGroupMoves(const TBaseUnite &unit) const override;
  // The unit asks its group for its route from where it stands and reports ready under the
  // request's identifier, which the group's path computer starts its formation move with: the
  // move's end reaches the follow-the-group state as the end of that request.
  void RegisterFormationMove(TBaseUnite &unit, std::int32_t requestId) override;
  // The group lets the unit go as when it dies (which may end a group left without members).
  void LeaveGroup(TBaseUnite &unit) override;
};

} // namespace Qelvane::IA
