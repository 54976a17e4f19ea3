// Keeps the units a unit of the settlement layer perceives around it. The descriptor names the
// sibling modules the perception works with (cohort, cohort leader, food stock, position and
// cohort appearance); the pass that fills the list belongs to the settlement layer. The list
// drops units that die by itself and is emptied when the module leaves its unit.
#pragma once

#include "ia/modular/ModuleDescriptor.h"
#include "ia/modular/ModuleInstance.h"
#include "ia/modular/ModuleMap.h"
#include "ia/unit/BaseUnite.h"
#include "ia/unit/BaseUniteList.h"

#include <cstdint>

namespace Qelvane::IA {

class TPerceptionModuleDescriptor : public TModuleDescriptor {
  QEL_DECLARE_CLASS(TPerceptionModuleDescriptor, TModuleDescriptor)
  // The five module names.
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // A module with the descriptor's perception range.
  TModuleInstance *CreateInstance(const TModularUnitId &unit,
                                  TModularUnitDynamicParameters &request,
                                  TUnitCreationParameters &params) const override;

  TModuleNameToken CohortModule;
  TModuleNameToken CohortsLeader;
  TModuleNameToken ShopFoodStock;
  TModuleNameToken PositionModule;
  TModuleNameToken ApparenceCohortModule;
  // Not read from data: 0 in a new descriptor; the second is each module's perception range.
  std::int32_t FirstValue = 0;
  std::int32_t PerceptionRange = 0;
  bool Flag = false;
};

class TPerceptionModule : public TModuleInstance {
public:
  explicit TPerceptionModule(const TPerceptionModuleDescriptor *descriptor);

  // Stores the unit (a base unit, or null for another kind of modular unit).
  void SetUnit(TModularUnitInstance *unit) override;
  // The base, then the perceived list is emptied.
  void DetachOwner() override;

  TBaseUnite *GetUnit() const { return Unit; }
  std::int32_t GetRange() const { return Range; }
  TBaseUniteList &GetPerceived() { return Perceived; }

private:
  TBaseUnite *Unit = nullptr;
  std::int32_t Range = 0;
  TBaseUniteList Perceived;
};

} // namespace Qelvane::IA
