// Sequence stamps order the calls of parallel work as a single thread would have issued them when
// running everything in turn: a call pushed while call X runs gets X's stamp followed by X's push
// counter. Ordered completion ports run their owner-thread work by stamp, so its order does not
// depend on thread timing.
#pragma once

#include "core/commandbuffers/DeferredCall.h"

namespace Qelvane {

// Gives the call a stamp unless it has one: the stamp of the call being evaluated on this thread
// (none under a root context) followed by the context's counter, which is then incremented.
// Throws when no evaluation context is installed.
void StampDeferredCall(TAbstractDeferredCall &call);

// Negative, zero or positive as a orders before, with or after b: element by element as unsigned
// numbers, a proper prefix before its extensions.
int CompareSequenceStamps(const TSequenceStamp &a, const TSequenceStamp &b);

} // namespace Qelvane
