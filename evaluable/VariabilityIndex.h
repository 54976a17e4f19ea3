// Positions of the variability levels in their block: evaluation contexts keep one stamp and one
// batch size per position, so results and typed nodes turn a level into its position to reach
// them. The block of levels must exist.
#pragma once

#include <cstdint>

namespace Qelvane::Evaluable {

class TVariability;

// The position of a level in the block ("Constant" is 0, "ParticleAlways" 10).
std::uint32_t GetVariabilityIndex(const TVariability *variability);
// The level at a position of the block.
const TVariability *GetVariabilityAt(std::uint32_t index);

} // namespace Qelvane::Evaluable
