// The units of the bank as the simulation's fingerprint and its runners see them: every
// registered unit of every page, ordered by saveable id (the order every machine agrees on;
// units without one follow, by handle), and their saved states written in that order.
#pragma once

#include "core/runtime/Vector.h"

namespace Qelvane::IA {

class TModularUnitInstance;
class TSaveWriter;

// The registered units of the current bank in saveable-id order; empty without a bank.
evector<TModularUnitInstance *> GetUnitsInSaveableIdOrder();

// The unit count, then per unit in saveable-id order its handle, its saveable id, the length of
// its saved state and the state's bytes (the unit's FillState), and for a base unit its state
// outside that stream (FillSimulationState).
void WriteUnitStates(TSaveWriter &writer);

} // namespace Qelvane::IA
