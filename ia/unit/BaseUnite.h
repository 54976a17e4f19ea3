// The base of every unit of a battle. Here the part of it that saves and the match statistics
// use: its networkable identifier (from its modular instance), its unit descriptor and its own
// wide name; orders, creation, death and the unit's state join it with the unit kinds.
#pragma once

#include "core/runtime/QelString.h"
#include "ia/ModularUnitInstance.h"

namespace Qelvane::IA {

class TUniteDescriptor;

class TBaseUnite : public TModularUnitInstance {
public:
  // A unit of the kind under its handle, entered in the world's networkable database.
  TBaseUnite(TModularUnitId id, const TUniteDescriptor *descriptor);

  const char *GetDebugName() const override { return "TBaseUnite"; }

  // The unit's descriptor; null for a unit made without one.
  const TUniteDescriptor *GetUniteDescriptor() const { return UniteDescriptor; }
  // The unit's own name (UTF-16).
  const TQelString<char16_t> &GetName() const { return Name; }
  void SetName(const TQelString<char16_t> &name) { Name = name; }

private:
  const TUniteDescriptor *UniteDescriptor;
  TQelString<char16_t> Name;
};

} // namespace Qelvane::IA
