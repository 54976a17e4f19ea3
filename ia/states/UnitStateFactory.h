// The one place where states are made from their identifiers: a saved stack names its states by
// identifier, and states push sub-states the same way. The table holds one maker per identifier;
// each family of states registers the rows of its classes (usually through a static
// TUnitStateRegistration beside the class), so an identifier whose family is not linked in, or
// one that names no class, makes nothing. States are made only in the tactical game type.
#pragma once

#include "ia/states/UnitStateId.h"

#include <cstdint>
#include <initializer_list>

namespace Qelvane::IA {

class IUnitStateStack;
class TModularUnitState;

// Makes a state of one class for the module.
using TUnitStateMaker = TModularUnitState *(*)(IUnitStateStack *module);

// The maker of class TState (constructed from its module).
template <class TState> TModularUnitState *MakeUnitState(IUnitStateStack *module) {
  return new TState(module);
}

class TUnitStateFactory {
public:
  // Sets the maker of the identifier and answers the one it replaces (null for none); a gap
  // identifier (0, 21, 27, 39, 94 and above) is refused and answers null.
  static TUnitStateMaker Register(std::uint16_t id, TUnitStateMaker maker);
  // The maker of the identifier; null for a gap or an unregistered row.
  static TUnitStateMaker GetMaker(std::uint16_t id);
  // A new state of the identifier's class for the module; null outside the tactical game type,
  // for a gap and for an unregistered row. The state's word holds its class's identifier; an
  // alias row's word is restored when the state's saved record is read.
  static TModularUnitState *Create(IUnitStateStack *module, std::uint16_t id);
};

// Registers one maker for a list of identifiers at program start.
struct TUnitStateRegistration {
  TUnitStateRegistration(std::initializer_list<std::uint16_t> ids, TUnitStateMaker maker);
};

// TUnitStateFactory::Create under the name states and modules use.
inline TModularUnitState *CreateUnitState(IUnitStateStack *module, std::uint16_t id) {
  return TUnitStateFactory::Create(module, id);
}

} // namespace Qelvane::IA
