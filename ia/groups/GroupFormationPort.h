// What a group's path action asks of the formation that spreads its members along the group's
// common route: lay the members out, give one member its own route, drop a member, and expose the
// formation's destination, envelope and offset tables (the tables travel in the group's save).
// The formation itself is the settlement layer's; group paths reach it only through this face,
// made by the group path neighbours (GroupPathNeighbours.h).
#pragma once

#include "core/math/QelVector.h"
#include "core/runtime/Vector.h"
#include "ia/orders/UnitOffsetTable.h"

#include <cstdint>

namespace Qelvane::IA {

class TBaseUnite;
class TFormationEnvelop;
class TPath;

// What a formation is built from; the pointed-to values outlive the call only.
struct TGroupFormationSetup {
  const evector<TBaseUnite *> *Members = nullptr;
  const TUnitOffsetTable *OffsetsA = nullptr;
  const TUnitOffsetTable *OffsetsB = nullptr;
  const TPath *Path = nullptr;
  Vector3 Destination{0.0f, 0.0f, 0.0f};
  // Every member follows the common route itself instead of a slot.
  bool DirectPaths = false;
  // The tables are a formation's own, read back from a save: kept in their entry order, and the
  // slots as they stand (after members left they no longer start at the front row, and measuring
  // them again would move every lane).
  bool SlotsAsGiven = false;
  std::uint8_t Flag2 = 1;
  std::uint8_t Flag3 = 0;
  std::uint8_t Flag4 = 1;
};

class IGroupFormation {
public:
  virtual ~IGroupFormation() = default;
  // Computes the missing offset tables and prepares the layout of the members.
  virtual void StartForUnits() = 0;
  // Fills path with the unit's own route; g and f are the order's two layout switches.
  virtual void ComputeUnitPath(TBaseUnite &unit, float advance, TBaseUnite *leader, TPath &path,
                               bool g, bool f) = 0;
  // Drops the unit from the layout; the formation's answer is handed back to the group.
  virtual bool RemoveUnit(TBaseUnite *unit) = 0;
  // The envelope of the members' lanes; null when there is none.
  virtual TFormationEnvelop *GetFormationEnvelop() const = 0;
  virtual Vector3 GetDestination() const = 0;
  // The unit-to-offset tables, in their own entry order.
  virtual const TUnitOffsetTable &GetOffsetsA() const = 0;
  virtual const TUnitOffsetTable &GetOffsetsB() const = 0;
};

} // namespace Qelvane::IA
