// The world's three object tables, reached by the saveable bases through one accessor that the
// world sets when it creates them and clears when it destroys them. Objects made while no world
// is set are simply not entered. The world also names its unit bank here, through which saves turn
// unit handles into objects.
#pragma once

#include "ia/ModularUnitId.h"

#include <cstdint>

namespace Qelvane::IA {

class TNetworkableDatabase;
class TSaveableDatabase;
class TSaveableDatabaseCPP;
class TSaveableCPP;
class TModularUnitInstance;

// The world's handle bank: the unit a handle designates.
class IUnitBank {
public:
  virtual ~IUnitBank() = default;
  // The unit of the handle, or null when it designates none.
  virtual TModularUnitInstance *FindUnit(TModularUnitId id) const = 0;
};

// Creates a strategic-AI object of a kind under a known id (the strategic AI's factory).
using TSaveableCPPFactory = TSaveableCPP *(*)(std::int32_t kind, std::int32_t id);

struct TWorldDatabases {
  TNetworkableDatabase *Networkable = nullptr;
  TSaveableDatabase *Saveable = nullptr;
  TSaveableDatabaseCPP *SaveableCPP = nullptr;
  const IUnitBank *Units = nullptr;
  TSaveableCPPFactory CreateSaveableCPP = nullptr;
};

// The tables of the current world (all null when none).
TWorldDatabases &GetWorldDatabases();
// Replaces them (the world's construction and destruction).
void SetWorldDatabases(const TWorldDatabases &databases);

} // namespace Qelvane::IA
