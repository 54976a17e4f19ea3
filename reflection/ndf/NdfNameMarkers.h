// The marker elements of NDF object names. A parsed name (TNdfName) is a sequence of interned
// segments; member access, subscripts, the database root and the home node are marked by five
// reserved tokens of the same table, so a name stays a flat vector of 32-bit elements that hashes
// and compares as integers. The reflection module's start-up hook creates the one instance; the
// NDF names, the object database and the binary writer read their markers from it.
#pragma once

#include "core/memory/Singleton.h"
#include "reflection/rtti/ReflectionTokens.h"

#include <cstdint>

namespace Qelvane {

class TNdfNameSpecialElements : public Meta::TSingleton<TNdfNameSpecialElements, 0> {
public:
  // Interns the five marker texts; the name tables must exist.
  TNdfNameSpecialElements();
  ~TNdfNameSpecialElements() override;

  // The instance made at start-up (the reflection module must be registered).
  static const TNdfNameSpecialElements &Get() { return *GetInstance(); }

  // "." : the next segment is a property of the object designated so far.
  RTTI::TClassNameToken Member;
  // "$" : the database root.
  RTTI::TClassNameToken Root;
  // "~" : the database's home node.
  RTTI::TClassNameToken Home;
  // "IntegerAtOperator$$" : the next element is a 32-bit integer, not a token.
  RTTI::TClassNameToken IntegerSubscript;
  // "StringAtOperator$$" : the next segment is a quoted key.
  RTTI::TClassNameToken StringSubscript;
};

} // namespace Qelvane
