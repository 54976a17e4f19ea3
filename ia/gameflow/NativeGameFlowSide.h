// A side of the native game flow: the engine's stand-in for the game scripts' side class. The
// units it makes for the world's creation requests (spawned, produced, restored from a save)
// are playable units, which score their death by its cause when their gameplay kill runs.
#pragma once

#include "ia/Team.h"

namespace Qelvane::IA {

class TNativeGameFlowSide final : public TTeam {
public:
  using TTeam::TTeam;

  // A playable unit; the creation sequence places it and reads its kind.
  TModularUnitInstance *CreateSpawnedUnit(TModularUnitDescriptor *kind, Vector3 position,
                                          float heading, std::int32_t *networkableId) override;
  TModularUnitInstance *CreateUnitFromFactory(TModularUnitDescriptor *kind,
                                              TModularUnitInstance *factory, std::uint8_t flag,
                                              std::int32_t *networkableId) override;
  TModularUnitInstance *CreateUnitFromSave(TModularUnitDescriptor *kind,
                                           std::int32_t savedNetworkableId,
                                           const Vector3 *position, float heading,
                                           std::int32_t restoreValue,
                                           std::int32_t *networkableId) override;
};

} // namespace Qelvane::IA
