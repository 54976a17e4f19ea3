// A mobile world that scenes observe: the base of every world whose objects are drawn. Data
// names it (or a world derived from it) as the world a scene shows and the world a mobile
// factory creates its mobiles under.
#pragma once

#include "core3d/visibility/MobileWorld.h"

namespace Qelvane {

class TWorldWithVisibility : public TMobileWorld {
  QEL_DECLARE_CLASS(TWorldWithVisibility, TMobileWorld)

  TWorldWithVisibility() = default;
  ~TWorldWithVisibility() override;
};

} // namespace Qelvane
