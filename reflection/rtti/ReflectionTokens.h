// The two name tables of the reflection: class names (also the segments of NDF object names) and
// property names. Classes and properties are found by token, so a look-up by name is an integer
// comparison once the name has been interned.
#pragma once

#include "core/runtime/FastToken.h"

namespace Qelvane::RTTI {

// A class name or class-name alias (32-bit index, exact case).
using TClassNameToken = TFastToken<10, 1, 0, 0, Domain::TMemoryDomainTag>;
// A property name or property alias (16-bit index, exact case).
using TPropertyNameToken = TFastToken<9, 0, 0, 0, Domain::TMemoryDomainTag>;

} // namespace Qelvane::RTTI
