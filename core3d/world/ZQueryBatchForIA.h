// The Z-query batch of the simulation: movement and combat sample the ground of many units with
// one of these per pass.
#pragma once

#include "core3d/world/ZQueryBatchVectorFloat3.h"

namespace Qelvane {

class TZQueryBatchForIA final : public TZQueryBatchVectorFloat3<> {};

} // namespace Qelvane
