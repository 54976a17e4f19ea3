#include "ia/Team.h"

namespace Qelvane::IA {

// The base side makes nothing: the side classes of the game and the scripts make the objects.

TModularUnitInstance *TTeam::CreateUnitFromFactory(TModularUnitDescriptor *, TModularUnitInstance *,
                                                   std::uint8_t, std::int32_t *) {
  return nullptr;
}

TModularUnitInstance *TTeam::CreateConstructionTruck(TModularUnitDescriptor *, Vector3, float,
                                                     std::int32_t *) {
  return nullptr;
}

TModularUnitInstance *TTeam::CreateParachutiste(TModularUnitDescriptor *, Vector3, float,
                                                std::uint8_t, std::int32_t *) {
  return nullptr;
}

TModularUnitInstance *TTeam::CreateDepotTruck(TModularUnitDescriptor *, Vector3, float,
                                              std::int32_t *) {
  return nullptr;
}

TModularUnitInstance *TTeam::CreateFakeTarget(const Vector3 *, std::int32_t *) { return nullptr; }

TModularUnitInstance *TTeam::CreateFakeTargetInGeoDB(const Vector3 *, std::int32_t *) {
  return nullptr;
}

TModularUnitInstance *TTeam::CreateFakeTargetGhost(const Vector3 *, std::int32_t *) {
  return nullptr;
}

TModularUnitInstance *TTeam::CreateFakeTargetGhostInGeoDB(const Vector3 *, std::int32_t *) {
  return nullptr;
}

TModularUnitInstance *TTeam::CreateBatiment(TModularUnitDescriptor *, Vector3, float,
                                            TModularUnitInstance *, std::int32_t *) {
  return nullptr;
}

TModularUnitInstance *TTeam::CreateUniteDefenseFromBatimentDefense(TModularUnitInstance *,
                                                                   std::int32_t *) {
  return nullptr;
}

TModularUnitInstance *TTeam::CreateSpawnedUnit(TModularUnitDescriptor *, Vector3, float,
                                               std::int32_t *) {
  return nullptr;
}

TModularUnitInstance *TTeam::CreateUnitFromSave(TModularUnitDescriptor *, std::int32_t,
                                                const Vector3 *, float, std::int32_t,
                                                std::int32_t *) {
  return nullptr;
}

TModularUnitInstance *TTeam::CreateMaskorrUnit(TModularUnitDescriptor *, Vector3, float,
                                               std::int32_t *) {
  return nullptr;
}

} // namespace Qelvane::IA
