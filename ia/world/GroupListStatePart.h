// The world's groups in its save state: the group list's record, its members and leaders named
// by their networkable ids as the world's database resolves them when the save is read. Groups
// reconnect to their units in the world's after-load step.
#pragma once

#include "ia/groups/GroupList.h"
#include "ia/groups/NetworkableUnitReferences.h"
#include "ia/world/WorldStatePart.h"

namespace Qelvane::IA {

class TGroupListStatePart final : public IWorldStatePart {
public:
  // Both outlive the part.
  TGroupListStatePart(TGroupList &groups, const TNetworkableDatabase &database)
      : Groups(groups), References(database) {}
  // The count, then each group's record in list order.
  void FillState(TSaveWriter &writer) const override { Groups.FillState(writer, References); }
  // Appends the saved groups; false when the record is damaged.
  bool LoadState(TSaveReader &reader) override { return Groups.LoadState(reader, References); }

private:
  TGroupList &Groups;
  TNetworkableUnitReferences References;
};

} // namespace Qelvane::IA
