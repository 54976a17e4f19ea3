#include "ia/gameflow/NativeGameFlowSide.h"

#include "ia/gameplay/UniteGamePlay.h"

namespace Qelvane::IA {
namespace {

// The flow's playable unit: as a game script's unit does, it scores its death by the kill's
// cause when its gameplay kill runs.
class TNativeGameFlowUnit final : public TUniteGamePlay {
public:
  using TUniteGamePlay::TUniteGamePlay;
  void VirtualKillUnit(std::int32_t reason) override { gestion_score_ifn(reason); }
};

} // namespace

TModularUnitInstance *TNativeGameFlowSide::CreateSpawnedUnit(TModularUnitDescriptor *, Vector3,
                                                             float, std::int32_t *) {
  return new TNativeGameFlowUnit(true);
}

TModularUnitInstance *TNativeGameFlowSide::CreateUnitFromFactory(TModularUnitDescriptor *,
                                                                 TModularUnitInstance *,
                                                                 std::uint8_t, std::int32_t *) {
  return new TNativeGameFlowUnit(true);
}

TModularUnitInstance *TNativeGameFlowSide::CreateUnitFromSave(TModularUnitDescriptor *,
                                                              std::int32_t savedNetworkableId,
                                                              const Vector3 *, float, std::int32_t,
                                                              std::int32_t *) {
  return new TNativeGameFlowUnit(std::uint32_t(savedNetworkableId));
}

} // namespace Qelvane::IA
