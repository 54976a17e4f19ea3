#include "ia/states/WorldScanPass.h"

#include "ia/Team.h"
#include "ia/modular/VisibilityModule.h"
#include "ia/modules/PositionModule.h"
#include "ia/states/CompanyQueries.h"
#include "ia/unit/BaseUnite.h"
#include "ia/world/World.h"

namespace Qelvane::IA {

namespace {

template <class T> T *ScanPassModuleAt(const TModuleTableView &table, TModularUnitId unit) {
  if (!unit.IsValid() || unit.GetSlot() >= table.Count) {
    return nullptr;
  }
  return dynamic_cast<T *>(table.Data[unit.GetSlot()]);
}

const TBaseUnite *ScanPassUnit(TModularUnitId unit) {
  return dynamic_cast<const TBaseUnite *>(unit.GetBaseUnit());
}

} // namespace

TWorldScanPass::TWorldScanPass(TModuleTableView scanners, TModuleTableView visibility,
                               TModuleTableView positions,
                               std::span<const evector<TModularUnitId>> sides)
    : Scanners(scanners), Visibility(visibility), Positions(positions), Sides(sides) {}

TVisibilityModule *TWorldScanPass::GetVisibility(TModularUnitId unit) const {
  return ScanPassModuleAt<TVisibilityModule>(Visibility, unit);
}

bool TWorldScanPass::GetPosition(TModularUnitId unit, Vector3 &position) const {
  const TPositionModule *module = ScanPassModuleAt<TPositionModule>(Positions, unit);
  if (module == nullptr) {
    return false;
  }
  position = module->GetPosition();
  return true;
}

TKordaneScannerReverse *TWorldScanPass::GetScanner(TModularUnitId unit) const {
  return ScanPassModuleAt<TKordaneScannerReverse>(Scanners, unit);
}

const TScannerConfiguration *TWorldScanPass::GetConfiguration(TModularUnitId unit) const {
  return ISightQueries::Get().GetConfiguration(unit);
}

std::int32_t TWorldScanPass::GetSide(TModularUnitId unit) const {
  const TBaseUnite *base = ScanPassUnit(unit);
  const TTeam *team = base != nullptr ? base->GetTeam() : nullptr;
  return team != nullptr ? team->GetTeamNumber() : -1;
}

bool TWorldScanPass::AreSidesAllied(std::int32_t a, std::int32_t b) const {
  if (a == b) {
    return true;
  }
  const TWorld *world = TWorld::GetInstance();
  const TTeam *first = world != nullptr && a >= 0 ? world->GetCampByTeamNumber(a) : nullptr;
  return first != nullptr && b >= 0 && first->IsAllie(b);
}

const evector<TModularUnitId> &TWorldScanPass::GetObservers(std::int32_t side) const {
  return side >= 0 && std::size_t(side) < Sides.size() ? Sides[std::size_t(side)] : NoObservers;
}

TSightRecord TWorldScanPass::MakeSightRecord(TModularUnitId viewer, TModularUnitId target) const {
  return IA::MakeSightRecord(viewer, target);
}

bool TWorldScanPass::HasLineOfSight(TKordaneScannerThreadLocalBatchContext &context,
                                    TModularUnitId viewer, TModularUnitId target,
                                    const TSightRecord &record) const {
  const ISightQueries &queries = ISightQueries::Get();
  return CanSeeAt(context.Scratch, queries.GetLayer(viewer), queries.GetLayer(target),
                  queries.GetEyePosition(viewer), queries.GetAimPoint(target), record);
}

void TWorldScanPass::GetCompanyUnits(TModularUnitId unit, evector<TModularUnitId> &units) const {
  IA::GetCompanyUnits(unit, units);
}

bool TWorldScanPass::IsIdentifiedOnSight(TModularUnitId unit) const {
  const TBaseUnite *base = ScanPassUnit(unit);
  return base != nullptr &&
         (base->HasStatusFlag(kShowsItselfStatus) || base->HasStatusFlag(kRevealedStatus));
}

float TWorldScanPass::GetIdentificationBonus(TModularUnitId) const { return 0.0f; }

bool TWorldScanPass::IsMoving(TModularUnitId unit) const {
  const TBaseUnite *base = ScanPassUnit(unit);
  return base != nullptr && base->IsMoving();
}

float TWorldRollDraw::Draw() {
  TWorld *world = TWorld::GetInstance();
  return world != nullptr ? world->RandomUnitFloat() : 0.0f;
}

} // namespace Qelvane::IA
