// Results made by value kind, for code that keeps results beyond one evaluate call and knows the
// value type only as a code: single results, batch results sized from a context, and single
// results holding an atom's value.
#pragma once

#include "evaluable/FunctionResult.h"

#include <cstdint>

namespace Qelvane::RTTI {
class TAbstractAtom;
}

namespace Qelvane::Evaluable {

// A new single result of the value kind (empty for strings, file names, tokens and counted
// references, unset otherwise); null for a code results do not know.
TAbstractFunctionResult *CreateDefaultSingleResult(std::int32_t valueKind);
// A new pooled batch result of the value kind sized to the context's batch size at the
// variability; null for a code results do not know.
TAbstractFunctionResult *CreateBatchResult(std::int32_t valueKind,
                                           const TEvaluationContext &context,
                                           std::uint32_t variabilityIndex);
// A new single result holding a copy of the atom's value; null for object pointers (code 35) and
// for codes results do not know, whose values callers skip.
TAbstractFunctionResult *CreateSingleResultFromAtom(const RTTI::TAbstractAtom &atom);

} // namespace Qelvane::Evaluable
