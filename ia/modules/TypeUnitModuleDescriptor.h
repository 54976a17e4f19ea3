// A unit kind's type and the hint text that names it, listed among the kind's modules so that the
// unit descriptor finds them; it makes no module instance at all.
#pragma once

#include "core/runtime/LocalisationToken.h"
#include "ia/modular/ModuleDescriptor.h"

#include <cstdint>

namespace Qelvane::IA {

struct TTypeUnit {
  // The kinds of unit the game tells apart; the values are the data's.
  enum Type : std::int32_t { Default = 0 };
};

class TTypeUnitModuleDescriptor : public TModuleDescriptor {
  QEL_DECLARE_CLASS(TTypeUnitModuleDescriptor, TModuleDescriptor)
  // "TypeUnitValue", "TypeUnitHintToken".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // No module: null.
  TModuleInstance *CreateInstance(const TModularUnitId &unit,
                                  TModularUnitDynamicParameters &request,
                                  TUnitCreationParameters &params) const override;

  TTypeUnit::Type GetTypeUnit() const { return static_cast<TTypeUnit::Type>(TypeUnitValue); }

  // The TTypeUnit::Type value as the data gives it.
  std::int32_t TypeUnitValue = TTypeUnit::Default;
  TLocalisationToken TypeUnitHintToken;
};

} // namespace Qelvane::IA
