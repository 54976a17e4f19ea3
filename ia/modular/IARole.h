// The roles the computer player gives its units (attack, defence, reconnaissance, support), with
// their names for logs and debugging displays, looked up by value.
#pragma once

#include <cstdint>

namespace Qelvane::IA {

struct TIARole {
  enum Type : std::int32_t {
    Undefined,
    Attaque,
    Defense,
    Recon,
    Support,
    Count,
  };
  // The roles' names, by value; callers pass valid values.
  static const char *const kNames[Count];
};

} // namespace Qelvane::IA
