// What a ground unit does when it has no order (watch forward, keep an artillery piece served,
// scan the sky): the kind's "UnitIdleManager" names one of these descriptors, and the world makes
// the behaviour from it when the unit enters the battle. The idle behaviours complete this base
// with their kinds; until then data naming one loads with the bare class.
#pragma once

#include "reflection/rtti/BaseClass.h"

namespace Qelvane::IA {

class TUnitIdleManagerDescriptor : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TUnitIdleManagerDescriptor, RTTI::TBaseClass)
};

} // namespace Qelvane::IA
