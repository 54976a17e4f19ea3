// The kinds of supply (fuel, ammunition, repair, ...) the supply updater hands out. The numbered
// kinds are given by the supply service; messages and filters carry the value as it is.
#pragma once

#include <cstdint>

namespace Qelvane::IA::KordaneSupplyUpdater {

struct TSupplyType {
  enum Type : std::int32_t {};
};

} // namespace Qelvane::IA::KordaneSupplyUpdater
