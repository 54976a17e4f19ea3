// The placement ghosts a side's player validated and that wait for their order: building ghosts
// wait for the building order, unit ghosts for the production order. When a virtual factory builds
// or produces at a point, the ghosts standing there (directly, or through the next ghost of their
// chain) are taken, together with the later ghosts of the same company. Ghosts are named by
// their unit handles; their positions, chains and companies are read from their modules in the
// world's named controllers. Simulation thread only.
#pragma once

#include "core/math/QelVector.h"
#include "core/runtime/Vector.h"
#include "ia/ModularUnitId.h"

namespace Qelvane::IA {

// The ghost module of a placement ghost: where the ghost stands, and the next ghost of its chain.
class IPlacementGhostModule {
public:
  virtual ~IPlacementGhostModule() = default;
  virtual Vector3 GetGhostPosition() const = 0;
  // An invalid handle when the ghost ends its chain.
  virtual TModularUnitId GetNextGhost() const = 0;
};

class TValidatedGhosts {
public:
  // The player validated the ghost; it waits at the end of its list.
  void AddBuildingGhost(TModularUnitId ghost) { Buildings.push_back(ghost); }
  void AddUnitGhost(TModularUnitId ghost) { Units.push_back(ghost); }
  // Moves the building ghosts a build order at the point consumes into out, in list order: the
  // first ghost standing at the point (or whose next ghost does), exactly in x, y and z, then
  // the later ghosts of its company; a matching ghost without company is taken alone.
  void TakeBuildingGhostsAt(const Vector3 &point, evector<TModularUnitId> &out);
  // The same for a production order over the unit ghosts, where a ghost also matches when its
  // company stands at the point in x and y.
  void TakeUnitGhostsAt(const Vector3 &point, evector<TModularUnitId> &out);
  // Forgets both lists.
  void Clear();

  const evector<TModularUnitId> &GetBuildingGhosts() const { return Buildings; }
  const evector<TModularUnitId> &GetUnitGhosts() const { return Units; }

private:
  // The one walk of both operations; unitRule adds the unit ghosts' company test.
  static void TakeAt(evector<TModularUnitId> &list, const Vector3 &point, bool unitRule,
                     evector<TModularUnitId> &out);

  evector<TModularUnitId> Buildings;
  evector<TModularUnitId> Units;
};

} // namespace Qelvane::IA
