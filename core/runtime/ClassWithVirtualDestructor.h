#pragma once
// Root of the engine's polymorphic classes that are not reflected objects: a virtual destructor
// and a debug description. Diagnostics (leak reports, exception boxes) name an object through
// GetDebugName without knowing its class.
#include "core/runtime/QelString.h"

namespace Qelvane::RTTI {

class TClassWithVirtualDestructor {
public:
  virtual ~TClassWithVirtualDestructor() = default;
  // "<type>@<address>": the object's demangled run-time type name and its address.
  virtual TQelString<char> GetDebugName() const;
};

// The demangled name of a run-time type name (std::type_info::name()); the name as given when it
// cannot be demangled.
TQelString<char> DemangledTypeName(const char *mangledName);

} // namespace Qelvane::RTTI
