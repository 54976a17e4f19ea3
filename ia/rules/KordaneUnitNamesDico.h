// The display names of the tactical game's units: each country of origin (a unit kind's
// "MotherCountry") names a localised list of names, one of which a new unit draws from the
// world's generator, so that every machine of a match names its units alike; a fallback name
// serves the countries without a list. One object, loaded with the game data.
#pragma once

#include "core/memory/Singleton.h"
#include "core/runtime/FastHashMap.h"
#include "core/runtime/FastToken.h"
#include "core/runtime/LocalisationToken.h"
#include "core/runtime/QelString.h"
#include "reflection/rtti/BaseClass.h"

#include <cstdint>

namespace Qelvane::IA {

// A country of origin: the interned name of a unit kind's "MotherCountry".
using TCountryToken = TFastToken10;

// The localised lists of names (the localisation layer's lists), reached through this interface
// so that the simulation does not depend on the interface's text services.
class IUnitNameLists {
public:
  virtual ~IUnitNameLists() = default;
  // Whether a list exists for the key.
  virtual bool HasList(TLocalisationToken list) const = 0;
  // Its number of entries (0 without a list).
  virtual std::uint32_t GetListSize(TLocalisationToken list) const = 0;
  // Its entry at the index, which lies below GetListSize.
  virtual TQelString<char16_t> GetListEntry(TLocalisationToken list, std::uint32_t index) const = 0;
};

class TKordaneUnitNamesDico : public RTTI::TBaseClass,
                              public Meta::TSingleton<TKordaneUnitNamesDico, 0> {
  QEL_DECLARE_CLASS(TKordaneUnitNamesDico, RTTI::TBaseClass)
  // "NationToDicoToken", "DefaultNameIfNotFound".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  TKordaneUnitNamesDico() : TSingleton(this) {}

  // A name for a new unit of the country: an entry of the country's list picked by one draw of
  // the world's generator (the draw times the list's size, kept below the size), or a copy of
  // the default name, without a draw, when the country has no token, no list or an empty one.
  TQelString<char16_t> GetUnitName(TCountryToken country) const;

  // The entry a draw in [0, 1] picks in a list of `size` (> 0) names: draw x size truncated,
  // kept below the size for a draw that rounded up to 1.
  static std::uint32_t PickIndex(float draw, std::uint32_t size);
  // The lists' source (null: no lists, every name is the default); not owned.
  static void SetNameLists(const IUnitNameLists *lists);

  TFastHashMap<TCountryToken, TLocalisationToken> NationToDicoToken;
  TQelString<char16_t> DefaultNameIfNotFound;
};

} // namespace Qelvane::IA
