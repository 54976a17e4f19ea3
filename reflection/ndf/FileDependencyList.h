// The list of source files an NDF object was built from, as older data files still describe it.
// Like TFileDependency it only lets such data load: the list keeps no reference to the entries
// data gives it.
#pragma once

#include "reflection/rtti/BaseClass.h"

namespace Qelvane {

class TFileDependencyList : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TFileDependencyList, RTTI::TBaseClass)
  // "FileDependencies" (list of TFileDependency references), not kept.
  static void RegisterProperties(RTTI::TMetaClass *metaClass);
};

} // namespace Qelvane
