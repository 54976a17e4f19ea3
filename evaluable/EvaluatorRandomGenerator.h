// Where the random nodes of an evaluation draw from: the random generator of the time server that
// the evaluation context designates (through the time-server hook). Evaluations made before any
// time-server manager exists (tools, tests of data) still draw a reproducible stream: each thread
// then has a generator of its own, seeded as a fresh time server's.
#pragma once

#include "core/runtime/FourLaneRandomGenerator.h"
#include "evaluable/EvaluationContext.h"

namespace Qelvane::Evaluable {

// The context's generator, or the calling thread's stand-in when the hook hands out none.
TFourLaneRandomGenerator &GetEvaluatorRandomGenerator(const TEvaluationContext &context);

} // namespace Qelvane::Evaluable
