#include "ia/states/UnitStateFactory.h"

#include "ia/GameType.h"

namespace Qelvane::IA {
namespace {

// Built on first use, so that registrations made by static objects of any file find it ready.
TUnitStateMaker (&MakerTable())[UnitStateId::Limit] {
  static TUnitStateMaker table[UnitStateId::Limit] = {};
  return table;
}

} // namespace

TUnitStateMaker TUnitStateFactory::Register(std::uint16_t id, TUnitStateMaker maker) {
  if (UnitStateId::IsGap(id)) {
    return nullptr;
  }
  TUnitStateMaker previous = MakerTable()[id];
  MakerTable()[id] = maker;
  return previous;
}

TUnitStateMaker TUnitStateFactory::GetMaker(std::uint16_t id) {
  return UnitStateId::IsGap(id) ? nullptr : MakerTable()[id];
}

TModularUnitState *TUnitStateFactory::Create(IUnitStateStack *module, std::uint16_t id) {
  if (!IsKordane()) {
    return nullptr;
  }
  TUnitStateMaker maker = GetMaker(id);
  return maker != nullptr ? maker(module) : nullptr;
}

TUnitStateRegistration::TUnitStateRegistration(std::initializer_list<std::uint16_t> ids,
                                               TUnitStateMaker maker) {
  for (std::uint16_t id : ids) {
    TUnitStateFactory::Register(id, maker);
  }
}

} // namespace Qelvane::IA
