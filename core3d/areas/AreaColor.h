// A data holder for the game's area colour choices; the area manager itself receives plain
// 32-bit colours, which the game reads from these.
#pragma once

#include "core/math/Color.h"
#include "reflection/rtti/BaseClass.h"

namespace Qelvane {

class TAreaColor : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TAreaColor, RTTI::TBaseClass)
  // "Color".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);
  ~TAreaColor() override;

  ColorBGRA Color{};
};

} // namespace Qelvane
