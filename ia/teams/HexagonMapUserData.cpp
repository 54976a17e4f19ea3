#include "ia/teams/HexagonMapUserData.h"

#include "ia/data/FieldRegistration.h"
#include "reflection/rtti/ClassImplementation.h"

namespace Qelvane::IA {

namespace {
const std::vector<THexagonCellEntry> kNoHexagonEntries;
} // namespace

QEL_IMPLEMENT_CLASS(THexagonMapUserData, 0, &THexagonMapUserData::RegisterProperties)

void THexagonMapUserData::RegisterProperties(RTTI::TMetaClass *metaClass) {
  RegisterFieldProperty(metaClass, "HexagonMapConfig", &THexagonMapUserData::HexagonMapConfig);
}

void THexagonMapUserData::QelLoaded(RTTI::TQelLoadedContext *context) {
  TParentClass::QelLoaded(context);
  if (HexagonMapConfig) {
    HexagonMapConfig->CallQelLoaded(context);
    Resize(HexagonMapConfig->CellCount);
  }
}

void THexagonMapUserData::Resize(std::int32_t cellCount) {
  TScopedLock guard(Section);
  Cells.assign(static_cast<std::size_t>(cellCount < 0 ? 0 : cellCount), {});
  UnitCells.clear();
}

void THexagonMapUserData::Lock(std::int32_t mask) {
  Section.Enter("THexagonMapUserData");
  LockOwner = mask;
}

void THexagonMapUserData::Unlock() {
  LockOwner = 0;
  Section.Leave();
}

void THexagonMapUserData::Rebuild(const std::vector<THexagonCompanyUnits> &companies) {
  Lock(kLockAll);
  ClearCells();
  for (const THexagonCompanyUnits &company : companies) {
    if (company.Cell != -1) {
      AddToCell(company.Cell, company.Units);
    }
  }
  Unlock();
}

bool THexagonMapUserData::AddToCell(std::int32_t cell, const std::vector<THexagonCellEntry> &units) {
  TScopedLock guard(Section);
  if (cell < 0 || static_cast<std::size_t>(cell) >= Cells.size()) {
    return false;
  }
  std::vector<THexagonCellEntry> &list = Cells[static_cast<std::size_t>(cell)];
  for (const THexagonCellEntry &unit : units) {
    list.push_back(unit);
    UnitCells[unit.Id.GetHandle()] = cell;
  }
  return true;
}

void THexagonMapUserData::RemoveUnit(TModularUnitId unit) {
  TScopedLock guard(Section);
  const std::int32_t previousOwner = LockOwner;
  LockOwner = kLockAll;
  const auto found = UnitCells.find(unit.GetHandle());
  if (found != UnitCells.end()) {
    const auto cell = static_cast<std::size_t>(found->second);
    if (cell < Cells.size()) {
      std::vector<THexagonCellEntry> &list = Cells[cell];
      for (auto entry = list.begin(); entry != list.end(); ++entry) {
        if (entry->Id == unit) {
          list.erase(entry);
          break;
        }
      }
    }
    UnitCells.erase(found);
  }
  LockOwner = previousOwner;
}

void THexagonMapUserData::ClearCells() {
  TScopedLock guard(Section);
  for (std::vector<THexagonCellEntry> &list : Cells) {
    list.clear();
  }
  UnitCells.clear();
}

bool THexagonMapUserData::Counts(const THexagonCellEntry &entry) const {
  return (entry.Saved && (LockOwner & kCountSaved) != 0) ||
         (!entry.Saved && (LockOwner & kCountUnsaved) != 0);
}

std::int32_t THexagonMapUserData::CountInCells(const std::vector<std::int32_t> &cells) const {
  TScopedLock guard(Section);
  std::int32_t count = 0;
  for (const std::int32_t cell : cells) {
    for (const THexagonCellEntry &entry : GetCell(cell)) {
      count += Counts(entry) ? 1 : 0;
    }
  }
  return count;
}

void THexagonMapUserData::GetUnitsInCells(const std::vector<std::int32_t> &cells,
                                          std::vector<TModularUnitInstance *> &out) const {
  TScopedLock guard(Section);
  out.clear();
  for (const std::int32_t cell : cells) {
    for (const THexagonCellEntry &entry : GetCell(cell)) {
      if (Counts(entry)) {
        out.push_back(entry.Unit);
      }
    }
  }
}

std::int32_t THexagonMapUserData::GetUnitCell(TModularUnitId unit) const {
  TScopedLock guard(Section);
  const auto found = UnitCells.find(unit.GetHandle());
  return found == UnitCells.end() ? -1 : found->second;
}

const std::vector<THexagonCellEntry> &THexagonMapUserData::GetCell(std::int32_t cell) const {
  if (cell < 0 || static_cast<std::size_t>(cell) >= Cells.size()) {
    return kNoHexagonEntries;
  }
  return Cells[static_cast<std::size_t>(cell)];
}

} // namespace Qelvane::IA
