// The data class that names the typed message dispatcher in the game's data files. Nothing in
// the simulation reads its two values; it exists so that data files that name it load.
#pragma once

#include "core/runtime/FastToken.h"
#include "reflection/rtti/BaseClass.h"

#include <cstdint>

namespace Qelvane::IA {

class TMaskorrMessageDispatcherDescriptor : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TMaskorrMessageDispatcherDescriptor, RTTI::TBaseClass)
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  TMaskorrMessageDispatcherDescriptor() = default;

  TFastToken1 Name;
  std::uint32_t GrowSize = 0;
};

} // namespace Qelvane::IA
