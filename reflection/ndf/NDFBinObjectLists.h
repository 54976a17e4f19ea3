// Two lists of counted object references that tools and tests fill before writing an NDF binary:
// every object made, and those of them that are top-level.
#pragma once

#include "core/memory/RefPtr.h"
#include "core/runtime/Vector.h"
#include "reflection/rtti/BaseClass.h"

namespace Qelvane {

class TNDFBinObjectLists {
public:
  // Objects a typical list holds without growing.
  static constexpr std::uint32_t ReservedObjects = 10000;

  TNDFBinObjectLists() { AllObjects.Reserve(ReservedObjects); }

  // A new instance of the class appended to the objects (and to the top-level objects when asked);
  // null, with a null entry appended, when the class makes no instance.
  refptr<RTTI::TBaseClass> AddNewObject(const RTTI::TMetaClass &metaClass, bool topLevel);

  evector<refptr<RTTI::TBaseClass>> AllObjects;
  evector<refptr<RTTI::TBaseClass>> TopLevelObjects;
};

} // namespace Qelvane
