// The world's owning list of group order managers. Managers that ended (killed) stay in the list
// until the start of the next step, so nothing deletes a manager that a caller is still using;
// killed managers get no step and are left out of saves. Removal moves the last entry into the
// freed place, as the saved order of managers is the list's order at save time.
#pragma once

#include "ia/groups/GroupOrderManager.h"
#include "ia/save/SaveStream.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Qelvane::IA {

template <class TUnit> class TGroupOrderManagerList {
public:
  using TManager = TGroupOrderManager<TUnit>;
  using TReferences = IGroupOrderUnitReferences<TUnit>;

  TGroupOrderManagerList() = default;
  TGroupOrderManagerList(const TGroupOrderManagerList &) = delete;
  TGroupOrderManagerList &operator=(const TGroupOrderManagerList &) = delete;
  ~TGroupOrderManagerList() { DeleteAll(); }

  // Takes ownership of a manager and appends it.
  TManager *Add(std::unique_ptr<TManager> manager) {
    Managers.push_back(manager.release());
    return Managers.back();
  }
  // Deletes every manager and frees the storage; the list stays usable.
  void DeleteAll() {
    for (TManager *manager : Managers) {
      delete manager;
    }
    std::vector<TManager *>().swap(Managers);
  }
  // Deletes the killed managers; the last entry moves into each freed place and is examined next.
  void PurgeKilled() {
    std::size_t i = 0;
    while (i < Managers.size()) {
      TManager *manager = Managers[i];
      if (!manager->IsKilled()) {
        ++i;
        continue;
      }
      Managers[i] = Managers.back();
      Managers.pop_back();
      delete manager;
    }
  }
  // PurgeKilled, then one tick of every remaining manager in list order.
  void StepManagers() {
    PurgeKilled();
    for (std::size_t i = 0; i < Managers.size(); ++i) {
      Managers[i]->Tick();
    }
  }
  // Writes the count of live managers, then their records in list order.
  void FillState(TSaveWriter &writer, const TReferences &references) const {
    std::uint32_t live = 0;
    for (const TManager *manager : Managers) {
      live += manager->IsKilled() ? 0 : 1;
    }
    writer.WriteValue<std::uint32_t>(live);
    for (const TManager *manager : Managers) {
      if (!manager->IsKilled()) {
        manager->FillState(writer, references);
      }
    }
  }
  // Appends the managers of a record written by FillState; false (the reader failed) when the
  // bytes end early, keeping the managers read whole. The count is never trusted for allocation.
  bool LoadState(TSaveReader &reader, const TReferences &references) {
    return LoadState(reader, references, [] { return std::make_unique<TManager>(); });
  }
  // The same, each manager made by `make` before it reads its record.
  bool LoadState(TSaveReader &reader, const TReferences &references,
                 const std::function<std::unique_ptr<TManager>()> &make) {
    const auto count = reader.ReadValue<std::uint32_t>();
    for (std::uint32_t i = 0; i < count && !reader.HasFailed(); ++i) {
      auto manager = make();
      if (!manager->LoadState(reader, references)) {
        break;
      }
      Add(std::move(manager));
    }
    return !reader.HasFailed();
  }
  // Relinks every manager present now, in order; relinking may kill managers but removes none.
  void RelinkAll() {
    const std::vector<TManager *> snapshot = Managers;
    for (TManager *manager : snapshot) {
      manager->Relink();
    }
  }

  std::size_t GetCount() const { return Managers.size(); }
  TManager *Get(std::size_t index) const { return Managers[index]; }

private:
  std::vector<TManager *> Managers;
};

} // namespace Qelvane::IA
