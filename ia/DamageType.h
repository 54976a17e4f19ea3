// The kinds of damage a hit carries. The numbered kinds are given by the damage modules that
// deal and take them; messages and filters carry the value as it is.
#pragma once

#include <cstdint>

namespace Qelvane::IA {

struct TDamageType {
  enum Type : std::int32_t {};
};

} // namespace Qelvane::IA
