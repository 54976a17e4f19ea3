// What a scan pass reads of a running battle: the scanner manager's module tables by unit slot,
// its observer lists by side, the world's sides and alliances, the sight tests, the companies and
// the units' statuses. It only reads, so every worker of the pass may share one. The rolls of the
// identification step draw from the world's generator on the simulation thread.
#pragma once

#include "ia/states/KordaneScannerReverse.h"
#include "ia/states/KordaneVisibilityRollRule.h"
#include "ia/world/WorldController.h"

#include <span>

namespace Qelvane::IA {

class TWorldScanPass final : public IScanPassWorld {
public:
  // Statuses of a unit that shows itself to whoever sees it.
  static constexpr std::uint32_t kShowsItselfStatus = 108;
  static constexpr std::uint32_t kRevealedStatus = 4;

  // The tables by unit slot; the observers of side i are sides[i] (none past the span).
  TWorldScanPass(TModuleTableView scanners, TModuleTableView visibility,
                 TModuleTableView positions, std::span<const evector<TModularUnitId>> sides);

  TVisibilityModule *GetVisibility(TModularUnitId unit) const override;
  bool GetPosition(TModularUnitId unit, Vector3 &position) const override;
  TKordaneScannerReverse *GetScanner(TModularUnitId unit) const override;
  const TScannerConfiguration *GetConfiguration(TModularUnitId unit) const override;
  std::int32_t GetSide(TModularUnitId unit) const override;
  bool AreSidesAllied(std::int32_t a, std::int32_t b) const override;
  const evector<TModularUnitId> &GetObservers(std::int32_t side) const override;
  TSightRecord MakeSightRecord(TModularUnitId viewer, TModularUnitId target) const override;
  bool HasLineOfSight(TKordaneScannerThreadLocalBatchContext &context, TModularUnitId viewer,
                      TModularUnitId target, const TSightRecord &record) const override;
  void GetCompanyUnits(TModularUnitId unit, evector<TModularUnitId> &units) const override;
  bool IsIdentifiedOnSight(TModularUnitId unit) const override;
  // "Chance_Identification" of the experience levels is not read yet: no bonus.
  float GetIdentificationBonus(TModularUnitId observer) const override;
  bool IsMoving(TModularUnitId unit) const override;

private:
  TModuleTableView Scanners;
  TModuleTableView Visibility;
  TModuleTableView Positions;
  std::span<const evector<TModularUnitId>> Sides;
  evector<TModularUnitId> NoObservers;
};

// The world's generator (the simulation thread's draw).
class TWorldRollDraw final : public IIdentifyRollDraw {
public:
  float Draw() override;
};

} // namespace Qelvane::IA
