// The failure of a class look-up that must succeed: code (not data) asked for a class by name and
// no class of that name or alias is registered.
#pragma once

#include "core/runtime/Exception.h"
#include "reflection/rtti/ReflectionTokens.h"

namespace Qelvane::RTTI {

class EMetaClassNotRegistered : public EException {
public:
  // "MetaClass not registered : " and the class name.
  explicit EMetaClassNotRegistered(TClassNameToken className);
  // The same for a class name given as text; the text is not interned, so the kept token is the
  // empty name.
  explicit EMetaClassNotRegistered(const char *className);

  // The name that was looked up as a token (the empty name when it was given as text).
  TClassNameToken GetClassName() const { return ClassName; }

private:
  TClassNameToken ClassName;
};

} // namespace Qelvane::RTTI
