#include "ia/modular/ModularUnitMakers.h"

#include <cstddef>

namespace Qelvane::IA {

namespace {
// Installed at start-up by the simulation thread, read during creation on the same thread.
TModularUnitMaker ModularUnitMakerTable[static_cast<std::size_t>(EModularUnitMaker::Count)] = {};
} // namespace

void SetModularUnitMaker(EModularUnitMaker kind, TModularUnitMaker maker) {
  if (kind < EModularUnitMaker::Count) {
    ModularUnitMakerTable[static_cast<std::size_t>(kind)] = maker;
  }
}

TModularUnitMaker GetModularUnitMaker(EModularUnitMaker kind) {
  return kind < EModularUnitMaker::Count ? ModularUnitMakerTable[static_cast<std::size_t>(kind)]
                                         : nullptr;
}

} // namespace Qelvane::IA
