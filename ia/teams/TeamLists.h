// The lists a side keeps of its units and buildings, and what it counted for each member. They
// live beside the side rather than in it, so that code which only names sides need not know
// units.
#pragma once

#include "core/runtime/FastHashMap.h"
#include "ia/Team.h"
#include "ia/unit/BaseUnite.h"
#include "ia/unit/BaseUniteList.h"

#include <cstdint>

namespace Qelvane::IA {

struct TTeamLists {
  TBaseUniteList Units;
  TBaseUniteList Batiments;
  TBaseUniteList BatimentsInConstruction;
  TBaseUniteList ByType[TTeam::kBuildingTypeCount];
  TBaseUniteList ByFoldedType[TTeam::kFoldedTypeCount];
  TBaseUniteList TruckFactories;
  TBaseUniteList Aircraft;
  TBaseUniteList RealAircraft;
  TBaseUniteList ArmedUnits;
  TBaseUniteList Category3;
  // What AddUnit counted per unit; looked up by unit, never walked, so the order of its entries
  // reaches nothing.
  TFastHashMap<const TBaseUnite *, std::uint8_t> MemberCounts;
};

} // namespace Qelvane::IA
