// The formation envelope that group movement lays over a group's route: the lanes of its members
// hang from it, and lane paths keep a killable pointer to it so that they learn when the group
// dissolves. Only its identity and death are needed by the paths; group movement fills it in.
#pragma once

#include "core/memory/Killable.h"

namespace Qelvane::IA {

class TFormationEnvelop : public TKillable {
public:
  TFormationEnvelop() = default;
};

} // namespace Qelvane::IA
