// How the world's group order managers name their units in a save: a unit is its networkable
// id, and an id is looked up in the world's networkable database as it stands when read, so a
// unit gone since the save, or an id of something that is not a unit, reads as none.
#pragma once

#include "ia/groups/GroupOrderManager.h"

namespace Qelvane::IA {

class TBaseUnite;
class TNetworkableDatabase;

class TNetworkableUnitReferences final : public IGroupOrderUnitReferences<TBaseUnite> {
public:
  // Resolves through the database (which outlives this object).
  explicit TNetworkableUnitReferences(const TNetworkableDatabase &database) : Database(database) {}
  // The unit's networkable id; 0 for none.
  std::int32_t IdOf(const TBaseUnite *unit) const override;
  // The unit entered under the id; null for 0, an unknown id or an object that is no unit.
  TBaseUnite *Resolve(std::int32_t id) const override;

private:
  const TNetworkableDatabase &Database;
};

} // namespace Qelvane::IA
