// The world's owning list of groups, in creation order (the order of the saved list). Removing a
// group from the list destroys it; teardown destroys every group while the units still exist, so
// each group can let its members go.
#pragma once

#include "core/runtime/Vector.h"
#include "ia/groups/Group.h"
#include "ia/save/SaveStream.h"

#include <cstdint>

namespace Qelvane::IA {

class TGroupList {
public:
  using TReferences = TGroup::TReferences;

  TGroupList() = default;
  TGroupList(const TGroupList &) = delete;
  TGroupList &operator=(const TGroupList &) = delete;
  ~TGroupList() { DeleteAll(); }

  // Takes ownership of the group and appends it.
  void Add(TGroup *group);
  // Erases the group's entry (the others keep their order) and destroys it; nothing when absent.
  void Remove(TGroup *group);
  // Destroys every group, in list order; the list stays usable.
  void DeleteAll();
  bool Contains(const TGroup *group) const { return Groups.Contains(const_cast<TGroup *>(group)); }
  std::uint32_t GetCount() const { return Groups.size(); }
  TGroup *Get(std::uint32_t index) const { return Groups[index]; }

  // Relinks every group present now, in list order.
  void RelinkAll();
  // Writes the count, then each group's record in list order.
  void FillState(TSaveWriter &writer, const TReferences &references) const;
  // Appends the groups of a record written by FillState; false (the reader failed) when the bytes
  // end early, keeping the groups read whole. The count is never trusted for allocation.
  bool LoadState(TSaveReader &reader, const TReferences &references);

private:
  evector<TGroup *> Groups;
};

} // namespace Qelvane::IA
