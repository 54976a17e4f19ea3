#include "ia/modular/MorphUnit.h"

#include "ia/gameplay/UniteDescriptor.h"
#include "ia/movement/MouvementHandlerWithTarget.h"
#include "ia/unit/BaseUnite.h"

namespace Qelvane::IA {

bool TBaseUniteMorphUnit::HasStatusFlag(std::uint32_t flag) const {
  return Unit.HasStatusFlag(flag);
}

void TBaseUniteMorphUnit::SetStatusFlag(std::uint32_t flag) { Unit.SetStatusFlag(flag); }

void TBaseUniteMorphUnit::ClearStatusFlag(std::uint32_t flag) { Unit.ClearStatusFlag(flag); }

float TBaseUniteMorphUnit::GetRemainingPathLength() const {
  const auto *handler = dynamic_cast<const TMouvementHandlerWithTarget *>(Unit.GetMouvementHandler());
  return handler != nullptr ? handler->GetRemainingPathLength() : 0.0f;
}

bool TBaseUniteMorphUnit::IsAtPathEnd() const {
  const auto *handler = dynamic_cast<const TMouvementHandlerWithTarget *>(Unit.GetMouvementHandler());
  return handler == nullptr || handler->IsAtPathEnd();
}

float TBaseUniteMorphUnit::GetCurrentSpeed() const {
  if (const auto *handler = dynamic_cast<const TMouvementHandler *>(Unit.GetMouvementHandler())) {
    return handler->GetMaxSpeed();
  }
  const TUniteDescriptor *kind = Unit.GetUniteDescriptor();
  return kind != nullptr ? kind->VitesseLineaire : 0.0f;
}

float TBaseUniteMorphUnit::GetCombatSpeed() const {
  const TUniteDescriptor *kind = Unit.GetUniteDescriptor();
  return kind != nullptr ? kind->GetCombatSpeed() : 0.0f;
}

} // namespace Qelvane::IA
