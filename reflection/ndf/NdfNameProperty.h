// Reflected members of type TNdfName: for the reflection they are string properties (type code
// 7). Reading gives the name's text, writing converts the atom to a string and parses it, so data
// files and the writers hold names as plain strings. Include it where such a member is published.
#pragma once

#include "reflection/ndf/NdfName.h"
#include "reflection/rtti/PropertyExchange.h"

namespace Qelvane::RTTI {

template <>
struct TPropertyExchange<TNdfName> : TPropertyExchangeByAssignment<TNdfName, TQelString<char>> {
  static TQelString<char> Get(const TNdfName &member) { return member.ToText(); }
  static void Set(TNdfName &member, const TQelString<char> &value) { member.Parse(value); }
  static TAtomRef ToAtom(const TQelString<char> &value) { return MakeAtom(value); }
  static TQelString<char> FromAtom(const TAtomRef &atom) { return AtomTo<TQelString<char>>(atom); }
};

} // namespace Qelvane::RTTI
