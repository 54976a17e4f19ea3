#include "ia/unit/ModularUnitDynamicParameters.h"

#include <cmath>

namespace Qelvane::IA {

void TModularUnitDynamicParameters::Clear() {
  Words[0].Clear();
  Words[1].Clear();
  Handles.Clear();
}

float TModularUnitDynamicParameters::GetHeading() const {
  return std::atan2(Direction[0], Direction[1]);
}

} // namespace Qelvane::IA
