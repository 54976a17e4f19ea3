// A set of typed nodes, each held once: the global evaluable cache gathers every node its caches
// hold into one before releasing them all, since one node may sit in several caches. Keyed by the
// full node address with the engine's pointer hash; iteration follows insertion order.
#pragma once

#include "core/runtime/FastHashMap.h"
#include "evaluable/EvaluableCountedAllocator.h"

namespace Qelvane::Evaluable {

class TAbstractTypedEvaluable;

class TPointerSet
    : public TFastHashSet<TAbstractTypedEvaluable *, HashWrap::default_hash<TAbstractTypedEvaluable *>,
                          HashWrap::default_equal<TAbstractTypedEvaluable *>, 0,
                          TEvaluableCountedAllocator<unsigned char>> {};

} // namespace Qelvane::Evaluable
