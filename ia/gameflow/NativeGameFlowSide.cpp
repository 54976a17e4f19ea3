#include "ia/gameflow/NativeGameFlowSide.h"

#include "ia/gameplay/UniteGamePlay.h"

namespace Qelvane::IA {

TModularUnitInstance *TNativeGameFlowSide::CreateSpawnedUnit(TModularUnitDescriptor *, Vector3,
                                                             float, std::int32_t *) {
  return new TUniteGamePlay(true);
}

TModularUnitInstance *TNativeGameFlowSide::CreateUnitFromFactory(TModularUnitDescriptor *,
                                                                 TModularUnitInstance *,
                                                                 std::uint8_t, std::int32_t *) {
  return new TUniteGamePlay(true);
}

TModularUnitInstance *TNativeGameFlowSide::CreateUnitFromSave(TModularUnitDescriptor *,
                                                              std::int32_t, const Vector3 *, float,
                                                              std::int32_t, std::int32_t *) {
  return new TUniteGamePlay(true);
}

} // namespace Qelvane::IA
