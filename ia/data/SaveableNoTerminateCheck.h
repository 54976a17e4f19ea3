// The strategic AI's persistent objects: entered in the world's saveable database from
// construction until their terminate operation or their destruction.
#pragma once

#include "ia/data/AbstractSaveable.h"

namespace Qelvane::IA {

class TSaveableNoTerminateCheck : public TAbstractSaveable {
public:
  // Registers with a new id.
  TSaveableNoTerminateCheck();
  // Registers under a known id (the load path).
  explicit TSaveableNoTerminateCheck(std::int32_t objectId);
  // Leaves the database when it has an id.
  ~TSaveableNoTerminateCheck() override;
  // Removes the object's id from the world's saveable database; true when it was entered.
  virtual bool UnregisterSaveable();
  // Leaves the database at once; true when the object was entered.
  virtual bool Terminate() { return UnregisterSaveable(); }
};

} // namespace Qelvane::IA
