// A named group of resources, referred to by resource descriptors in data. The engine keeps only
// its name; what a domain means belongs to the data that names it.
#pragma once

#include "core/runtime/QelString.h"
#include "reflection/rtti/BaseClass.h"

namespace Qelvane {

class TResourceDomain : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TResourceDomain, RTTI::TBaseClass)
  // "Name".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  TQelString<char> Name;
};

} // namespace Qelvane
