// Read-only views of a world controller's module tables, bound by controller index, and the
// lookup of a unit's module through them. Views own nothing; they stay valid until the
// controller's tables change.
#pragma once

#include "ia/ModularUnitId.h"
#include "ia/world/WorldController.h"

#include <cstdint>

namespace Qelvane::IA {

class TModuleInstance;

// Both tables.
struct TWorldControllerModuleLists {
  TModuleInstance *const *ActiveData = nullptr;
  std::uint32_t ActiveCount = 0;
  TModuleInstance *const *InactiveData = nullptr;
  std::uint32_t InactiveCount = 0;
  TWorldController *Controller = nullptr;

  // Binds the controller of the index; all zero when the index has none.
  void Bind(std::uint32_t controllerIndex);
  // The active module of the unit's slot, else its inactive one; null past the active count.
  TModuleInstance *Find(TModularUnitId unit) const;
};

// The active table only.
struct TWorldControllerActiveModuleList {
  TModuleInstance *const *ActiveData = nullptr;
  std::uint32_t ActiveCount = 0;
  TWorldController *Controller = nullptr;

  void Bind(std::uint32_t controllerIndex);
  TModuleInstance *Find(TModularUnitId unit) const;
};

// The inactive table only.
struct TWorldControllerInactiveModuleList {
  TWorldController *Controller = nullptr;
  TModuleInstance *const *InactiveData = nullptr;
  std::uint32_t InactiveCount = 0;

  void Bind(std::uint32_t controllerIndex);
  TModuleInstance *Find(TModularUnitId unit) const;
};

} // namespace Qelvane::IA
