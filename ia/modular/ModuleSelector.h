// A module descriptor that builds no module itself: when a unit is made it tries its filters in
// order against the unit's creation parameters and lets the first matching filter's descriptor,
// or its default, build the module (a nested selector chooses again). One unit kind can so build
// a different module under one name depending on what the creating code passed. A selector
// numbers its alternatives as leaves (the default first, then each filter's leaves in order,
// nested selectors expanded in place), so a saved unit records which alternative it was built
// with and is rebuilt from it without testing anything again.
#pragma once

#include "core/memory/RefPtr.h"
#include "core/runtime/Vector.h"
#include "ia/modular/ModuleDescriptor.h"

namespace Qelvane::IA {

class TModuleSelectorCondition;

// One alternative: its test and the descriptor it selects (null selects nothing).
class TModuleSelectorFilter : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TModuleSelectorFilter, RTTI::TBaseClass)
  // "Condition", "Descriptor".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  refptr<TModuleSelectorCondition> Condition;
  refptr<TModuleDescriptor> Descriptor;
};

class TModuleSelector : public TModuleDescriptor {
  QEL_DECLARE_CLASS(TModuleSelector, TModuleDescriptor)
  // "Selection", "Default".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // The chosen alternative's instance; null when the choice is null (nothing built).
  TModuleInstance *CreateInstance(const TModularUnitId &unit,
                                  TModularUnitDynamicParameters &request,
                                  TUnitCreationParameters &params) const override;
  std::int32_t GetLeafCount() const override;
  std::int32_t GetLeafIndex(const TModuleDescriptor *d) const override;
  // Null past the last leaf.
  const TModuleDescriptor *GetLeaf(std::uint32_t n) const override;

  // The descriptor the parameters select: the first filter whose condition holds (a filter
  // without a condition never holds), else the default.
  const TModuleDescriptor *Select(const TUnitCreationParameters &params) const;

  evector<refptr<TModuleSelectorFilter>> Selection;
  refptr<TModuleDescriptor> Default;
};

} // namespace Qelvane::IA
