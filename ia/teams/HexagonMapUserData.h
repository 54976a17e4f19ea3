// The per-cell register of units on the hexagon map: which units stand in which cell, rebuilt
// once per tick from the companies. The in-game interface counts a cell's units from the main
// thread while the simulation rebuilds the register, so every change and every count runs under
// the register's lock; whoever holds it leaves a mask saying which entries it counts (saved
// units, units not yet saved, or both). It is an NDF object and the one instance.
#pragma once

#include "core/memory/RefPtr.h"
#include "core/memory/Singleton.h"
#include "core/runtime/CriticalSection.h"
#include "ia/ModularUnitId.h"
#include "ia/teams/HexagonMapConfig.h"
#include "reflection/rtti/BaseClass.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Qelvane::IA {

class TModularUnitInstance;

// One unit as the register keeps it; Saved tells whether the unit has a saveable id.
struct THexagonCellEntry {
  TModularUnitInstance *Unit = nullptr;
  TModularUnitId Id;
  bool Saved = false;
};

// The units of one company and the cell it stands in (-1: none), as the tick's rebuild reads them.
struct THexagonCompanyUnits {
  std::int32_t Cell = -1;
  std::vector<THexagonCellEntry> Units;
};

class THexagonMapUserData : public RTTI::TBaseClass, public Meta::TSingleton<THexagonMapUserData, 0> {
  QEL_DECLARE_CLASS(THexagonMapUserData, RTTI::TBaseClass)
  // "HexagonMapConfig".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // The mask of the tick's rebuild and of removals: every entry.
  static constexpr std::int32_t kLockAll = 255;
  // Bits of the lock owner mask read by the counting queries.
  static constexpr std::int32_t kCountSaved = 1;
  static constexpr std::int32_t kCountUnsaved = 2;

  THexagonMapUserData() : Meta::TSingleton<THexagonMapUserData, 0>(this) {}

  // Sizes the cell lists to the configuration's cell count.
  void QelLoaded(RTTI::TQelLoadedContext *context) override;
  // Sizes the cell lists to cellCount (all empty).
  void Resize(std::int32_t cellCount);

  // Enters the lock and leaves the mask for the counting queries; Unlock releases it.
  void Lock(std::int32_t mask);
  void Unlock();

  // The tick's rebuild: under the lock, every list emptied, then each company with a cell adds
  // its units there.
  void Rebuild(const std::vector<THexagonCompanyUnits> &companies);
  // Appends the units to the cell and records their cell; false (nothing added) for a cell off
  // the map.
  bool AddToCell(std::int32_t cell, const std::vector<THexagonCellEntry> &units);
  // Takes the unit out of its cell under the lock; nothing for a unit that is not registered.
  void RemoveUnit(TModularUnitId unit);
  // Empties every cell.
  void ClearCells();
  // The number of entries of the listed cells that the lock owner's mask counts.
  std::int32_t CountInCells(const std::vector<std::int32_t> &cells) const;
  // The units of the listed cells that the lock owner's mask counts, in cell then list order.
  void GetUnitsInCells(const std::vector<std::int32_t> &cells,
                       std::vector<TModularUnitInstance *> &out) const;
  // The cell that holds the unit; -1 when it is not registered.
  std::int32_t GetUnitCell(TModularUnitId unit) const;
  // The entries of one cell (empty off the map).
  const std::vector<THexagonCellEntry> &GetCell(std::int32_t cell) const;

  refptr<THexagonMapConfig> HexagonMapConfig;

private:
  bool Counts(const THexagonCellEntry &entry) const;

  mutable TCriticalSection Section;
  std::int32_t LockOwner = 0;
  std::vector<std::vector<THexagonCellEntry>> Cells;
  // Unit handle to cell; ordered so that nothing depends on hashing.
  std::map<std::int32_t, std::int32_t> UnitCells;
};

} // namespace Qelvane::IA
