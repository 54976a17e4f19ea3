#include "reflection/rtti/MetaClassNotRegistered.h"

namespace Qelvane::RTTI {

EMetaClassNotRegistered::EMetaClassNotRegistered(TClassNameToken className)
    : EException(TQelString<char16_t>(u"MetaClass not registered : ") +
                 StringToWideString(className.GetEntry())),
      ClassName(className) {}

} // namespace Qelvane::RTTI
