// A stand-in for the world floor that data can name before the floor itself is loaded: the floor
// points the proxy at itself when it loads and clears it when it goes, and users read the pointer
// when they query. The proxy never owns the floor.
#pragma once

#include "reflection/rtti/BaseClass.h"

namespace Qelvane {

class TWorldFloor;

class TWorldFloorProxy : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TWorldFloorProxy, RTTI::TBaseClass)

  TWorldFloorProxy() = default;
  ~TWorldFloorProxy() override;

  // The floor behind the proxy: null before a floor has loaded and after it is gone.
  TWorldFloor *GetFloor() const { return Floor; }
  // Set by the floor only.
  void SetFloor(TWorldFloor *floor) { Floor = floor; }

private:
  TWorldFloor *Floor = nullptr;
};

} // namespace Qelvane
