// The battle's 3D world: a world with actions that knows the ground of the battlefield. The one
// floor of the world registers itself here when its data has loaded, and every altitude of the
// simulation and of the view is asked of the floor the world hands out. The world never owns the
// floor: the floor names the world, and whichever of the two goes first unties the other.
#pragma once

#include "sequencing/WorldWithActions.h"

namespace Qelvane {

class TWorldFloor;

class TWorld3D : public TWorldWithActions {
  QEL_DECLARE_CLASS(TWorld3D, TWorldWithActions)

  TWorld3D() = default;
  // Clears the registered flag of the floor it knows, so the floor does not call back.
  ~TWorld3D() override;

  // Keeps the floor as the world's ground; a floor registered before is untied first.
  void RegisterFloor(TWorldFloor *floor);
  // Forgets the floor when it is the registered one.
  void UnregisterFloor(TWorldFloor *floor);
  // The registered floor, or null.
  TWorldFloor *GetFloor() const { return Floor; }

private:
  TWorldFloor *Floor = nullptr;
};

} // namespace Qelvane
