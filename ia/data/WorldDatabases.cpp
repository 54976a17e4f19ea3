#include "ia/data/WorldDatabases.h"

namespace Qelvane::IA {

namespace {
// The world and its tables belong to the simulation thread.
TWorldDatabases CurrentWorldDatabases;
} // namespace

TWorldDatabases &GetWorldDatabases() {
  return CurrentWorldDatabases;
}

void SetWorldDatabases(const TWorldDatabases &databases) {
  CurrentWorldDatabases = databases;
}

} // namespace Qelvane::IA
