#include "reflection/rtti/MetaClassNotRegistered.h"

namespace Qelvane::RTTI {

EMetaClassNotRegistered::EMetaClassNotRegistered(TClassNameToken className)
    : EException(TQelString<char16_t>(u"MetaClass not registered : ") +
                 StringToWideString(className.GetEntry())),
      ClassName(className) {}

EMetaClassNotRegistered::EMetaClassNotRegistered(const char *className)
    : EException(TQelString<char16_t>(u"MetaClass not registered : ") +
                 StringToWideString(TQelString<char>(className))) {}

} // namespace Qelvane::RTTI
