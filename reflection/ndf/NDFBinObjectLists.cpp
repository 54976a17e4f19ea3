#include "reflection/ndf/NDFBinObjectLists.h"

#include "reflection/rtti/MetaClass.h"

namespace Qelvane {

refptr<RTTI::TBaseClass> TNDFBinObjectLists::AddNewObject(const RTTI::TMetaClass &metaClass,
                                                          bool topLevel) {
  refptr<RTTI::TBaseClass> object(metaClass.CreateInstance());
  AllObjects.push_back(object);
  if (topLevel && object != nullptr) {
    TopLevelObjects.push_back(object);
  }
  return object;
}

} // namespace Qelvane
