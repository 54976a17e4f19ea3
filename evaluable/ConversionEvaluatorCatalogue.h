// The conversions the expression language offers, each under the names that reach it: the explicit
// names expressions write ("ToInt", "ToFloat3", "ToString", "ToFileName", "not", "CosSin"...) and
// the implicit-conversion names ("ImplicitTo" and the target type's name) that typing inserts where
// an argument's type differs from the one expected; and the vector component extractors.
#pragma once

#include "evaluable/EvaluatorFactoryEntry.h"
#include "evaluable/FunctionResult.h"

namespace Qelvane::Evaluable {

// One entry per conversion and name, keyed by the source type: numbers, float vectors, int
// vectors, texts and file names, the raw object pointer, "not", "CosSin".
TListView<TEvaluatorFactoryEntry> GetConversionEvaluatorFactories();
// The 21 extractors: "get_x" to "get_w" on float2, float3, float4, then "get_xxx" to "get_www" and
// "get_xy0" on float2, float3, float4.
TListView<TEvaluatorFactoryEntry> GetExtractorEvaluatorFactories();

} // namespace Qelvane::Evaluable
