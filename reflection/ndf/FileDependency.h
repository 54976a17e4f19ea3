// One source file an NDF object was built from, as older data files still describe it. The engine
// keeps nothing of it: the class exists so that such data loads, its properties accept values and
// drop them, and reading them gives no value.
#pragma once

#include "reflection/rtti/BaseClass.h"

namespace Qelvane {

class TFileDependency : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TFileDependency, RTTI::TBaseClass)
  // "ShortFileName" (file name) and "FileIdString" (narrow string), neither kept.
  static void RegisterProperties(RTTI::TMetaClass *metaClass);
};

} // namespace Qelvane
