// The names and the map by which a unit's modules find each other: module names are tokens of
// their own name table ("Position", "MouvementHandler", "Cadavre"...), and a unit keeps its
// modules in a hash map from name to instance whose dense entry array stays in insertion order,
// which is the kind's module order, as long as no module is taken out. Units walk that array,
// never an address order, so module order is the same on every machine.
#pragma once

#include "core/runtime/FastHashMap.h"
#include "core/runtime/FastToken.h"

namespace Qelvane::IA {

class TModuleInstance;

using TModuleNameToken = TFastToken15;

// Module names hash as their 32-bit token index (HashWrap's integer hash).
using TModuleInstanceMap = TFastHashMap<TModuleNameToken, TModuleInstance *>;

} // namespace Qelvane::IA
