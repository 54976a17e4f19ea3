// The data description of one game world: its slot in the game world bank and the world
// controllers it is made of, in creation order. Loading a descriptor registers it with the bank,
// which builds the worlds from every registered descriptor when a simulation starts.
#pragma once

#include "core/memory/RefPtr.h"
#include "core/runtime/Vector.h"
#include "reflection/rtti/BaseClass.h"

#include <cstdint>

namespace Qelvane::IA {

class TWorldControllerDescriptor;

class TGameWorldDescriptor : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TGameWorldDescriptor, RTTI::TBaseClass)
  // "WorldIndex", "Controllers".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  TGameWorldDescriptor() = default;
  // Leaves the bank.
  ~TGameWorldDescriptor() override;

  // Registers with the bank.
  void QelLoaded(RTTI::TQelLoadedContext *context) override;

  std::uint32_t WorldIndex = 0;
  evector<refptr<TWorldControllerDescriptor>> Controllers;
};

} // namespace Qelvane::IA
