// Saving and recreating order targets by their kind code: a save holds the code, then the
// target's own fields. Codes without a class here give no target; loading one fails the reader,
// since the bytes that follow belong to that target and cannot be skipped.
#pragma once

#include "ia/groups/Target.h"

#include <memory>

namespace Qelvane::IA {

// The target's kind code; 0 for none.
std::int32_t GetTargetTypeCode(const TTarget *target);
// An empty target of the code, ready to load; null for codes without a class.
std::unique_ptr<TTarget> CreateTarget(std::int32_t code);
// Writes the code as an int32, then the target's fields.
void SaveTarget(const TTarget *target, TSaveWriter &writer);
// Reads a code and the target's fields; null for no target (code 0), an unknown code or missing
// bytes, the last two marking the reader failed.
std::unique_ptr<TTarget> LoadTarget(TSaveReader &reader);

} // namespace Qelvane::IA
