// A simulation object made of modules. Here only what messages and saves need of it: it is a
// networkable object, and it knows the handle under which the world's bank holds it.
#pragma once

#include "ia/ModularUnitId.h"
#include "ia/data/Networkable.h"

namespace Qelvane::IA {

class TModularUnitInstance : public TNetworkable {
public:
  // A unit with its handle, entered in the world's networkable database when asked.
  TModularUnitInstance(TModularUnitId id, bool registerNow) : TNetworkable(registerNow), Id(id) {}
  // The load path: a unit under its saved networkable id.
  TModularUnitInstance(TModularUnitId id, std::int32_t objectId)
      : TNetworkable(objectId, true), Id(id) {}

  TModularUnitId GetModularUnitId() const { return Id; }

private:
  TModularUnitId Id;
};

} // namespace Qelvane::IA
