// Splits a list of units into groups that can travel together: no group spreads over more than
// the coherence distance along x or y, the straight line across a ground group stays on its
// movement layer, and every group passes the caller's functor. The list is cut recursively at
// the widest gap of one axis, each half being examined along the other axis first. Every order
// used is a stable sort of whole coordinates, so the groups never depend on addresses.
#pragma once

#include "ia/unit/BaseUniteList.h"

#include <vector>

namespace Qelvane::IA {

class IGroupingUnitFacts;
class TGroupOrder_Functor;

// Appends to `out` the member lists of the groups the units form, in the order the splitting
// finds them; every unit of the list lands in exactly one group. Nothing for an empty list; a
// null functor keeps near units together whatever they are.
void SplitUnitsIntoGroups(const TBaseUniteList &units, std::vector<TBaseUniteList> &out,
                          const TGroupOrder_Functor *functor, const IGroupingUnitFacts &facts);

} // namespace Qelvane::IA
