#include "reflection/ndf/FileDependency.h"

#include "core/runtime/FileName.h"
#include "core/runtime/QelString.h"
#include "reflection/ndf/FileDependencyList.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/DroppedProperty.h"
#include "reflection/rtti/MetaClass.h"

namespace Qelvane {

QEL_IMPLEMENT_CLASS(TFileDependency, 0, &TFileDependency::RegisterProperties)

void TFileDependency::RegisterProperties(RTTI::TMetaClass *metaClass) {
  RTTI::RegisterDroppedProperty<TFileName, TFileDependency>(metaClass, "ShortFileName");
  RTTI::RegisterDroppedProperty<TQelString<char>, TFileDependency>(metaClass, "FileIdString");
}

QEL_IMPLEMENT_CLASS(TFileDependencyList, 0, &TFileDependencyList::RegisterProperties)

void TFileDependencyList::RegisterProperties(RTTI::TMetaClass *metaClass) {
  // Setting it from data converts each entry to a TFileDependency reference (checking its class)
  // into a vector that the setter drops.
  RTTI::RegisterDroppedProperty<evector<refptr<TFileDependency>>, TFileDependencyList>(
      metaClass, "FileDependencies");
}

} // namespace Qelvane
