// Expression data name value types in text ("float", "int2", "estring"...), for instance the
// type a data-side variable holds. This registry turns such a name into the reflection traits of
// the type, and the traits-pointer property stores the traits named by the data (none for an
// empty or unknown name), writing the name back when the object is saved.
#pragma once

#include "core/runtime/FastHashMap.h"
#include "core/runtime/QelString.h"
#include "reflection/rtti/PropertyExchange.h"

#include <cstdint>

namespace Qelvane::Evaluable {

class TPropertyTraitsTraitsManager {
public:
  // The registry of the process, built by the first caller.
  static const TPropertyTraitsTraitsManager &Get();

  // The traits registered under the name, or null.
  const RTTI::TAbstractPropertyTraits *Find(const TQelString<char> &name) const;
  // The name the traits are registered under, or the empty string.
  TQelString<char> FindName(const RTTI::TAbstractPropertyTraits *traits) const;
  // Names registered.
  std::uint32_t GetCount() const { return Traits.size(); }

private:
  TPropertyTraitsTraitsManager();
  void Add(const char *name, const RTTI::TAbstractPropertyTraits &traits);

  TFastHashMap<TQelString<char>, const RTTI::TAbstractPropertyTraits *> Traits;
};

} // namespace Qelvane::Evaluable

namespace Qelvane::RTTI {

// A traits pointer travels as the name of its type (narrow string).
template <>
struct TPropertyExchange<TAbstractPropertyTraits *>
    : TPropertyExchangeByAssignment<TAbstractPropertyTraits *, TQelString<char>> {
  static TQelString<char> Get(TAbstractPropertyTraits *member) {
    return Evaluable::TPropertyTraitsTraitsManager::Get().FindName(member);
  }
  // The empty name stores none; any other the traits registered under it (none when unknown).
  static void Set(TAbstractPropertyTraits *&member, const TQelString<char> &name) {
    member = name.empty() ? nullptr
                          : const_cast<TAbstractPropertyTraits *>(
                                Evaluable::TPropertyTraitsTraitsManager::Get().Find(name));
  }
  static TAtomRef ToAtom(const TQelString<char> &value) { return MakeAtom(value); }
  static TQelString<char> FromAtom(const TAtomRef &atom) { return AtomTo<TQelString<char>>(atom); }
};

} // namespace Qelvane::RTTI
