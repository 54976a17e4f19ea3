#include "core3d/world/World3D.h"

#include "core3d/world/WorldFloor.h"
#include "reflection/rtti/ClassImplementation.h"

namespace Qelvane {

QEL_IMPLEMENT_CLASS(TWorld3D, 0, nullptr)

TWorld3D::~TWorld3D() {
  if (Floor != nullptr) {
    Floor->ClearRegistered();
    Floor = nullptr;
  }
}

void TWorld3D::RegisterFloor(TWorldFloor *floor) {
  // The world keeps one floor: a floor it no longer knows must not call back into it, or it
  // would reach a world that may already be gone when it dies.
  if (Floor != nullptr && Floor != floor) {
    Floor->ClearRegistered();
  }
  Floor = floor;
}

void TWorld3D::UnregisterFloor(TWorldFloor *floor) {
  if (Floor == floor) {
    Floor = nullptr;
  }
}

} // namespace Qelvane
