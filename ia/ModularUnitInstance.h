// A simulation object made of modules. Here only what messages, saves and player commands need of
// it: it is a networkable object, it knows the handle under which the world's bank holds it, and
// the descriptor of its kind (commands check that an id still names a unit of the kind they were
// built for).
#pragma once

#include "ia/ModularUnitId.h"
#include "ia/data/Networkable.h"

#include <cstdint>

namespace Qelvane::IA {

class TModularUnitDescriptor;

class TModularUnitInstance : public TNetworkable {
public:
  // A unit with its handle, entered in the world's networkable database when asked.
  TModularUnitInstance(TModularUnitId id, bool registerNow) : TNetworkable(registerNow), Id(id) {}
  // The load path: a unit under its saved networkable id.
  TModularUnitInstance(TModularUnitId id, std::int32_t objectId)
      : TNetworkable(objectId, true), Id(id) {}

  TModularUnitId GetModularUnitId() const { return Id; }
  // The descriptor of the unit's kind; null until the unit is made from one.
  const TModularUnitDescriptor *GetDescriptor() const { return Descriptor; }
  void SetDescriptor(const TModularUnitDescriptor *descriptor) { Descriptor = descriptor; }

private:
  TModularUnitId Id;
  const TModularUnitDescriptor *Descriptor = nullptr;
};

} // namespace Qelvane::IA
