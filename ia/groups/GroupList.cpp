#include "ia/groups/GroupList.h"

#include <memory>

namespace Qelvane::IA {

void TGroupList::Add(TGroup *group) {
  group->List = this;
  Groups.push_back(group);
}

void TGroupList::Remove(TGroup *group) {
  for (TGroup **entry = Groups.begin(); entry != Groups.end(); ++entry) {
    if (*entry == group) {
      Groups.Erase(entry, entry + 1);
      group->List = nullptr;
      delete group;
      return;
    }
  }
}

void TGroupList::DeleteAll() {
  // A dying group may not reach the list any more: each is detached before it goes.
  evector<TGroup *> groups;
  groups.Swap(Groups);
  for (TGroup *group : groups) {
    group->List = nullptr;
    delete group;
  }
}

void TGroupList::RelinkAll() {
  const evector<TGroup *> snapshot = Groups;
  for (TGroup *group : snapshot) {
    group->Relink();
  }
}

void TGroupList::FillState(TSaveWriter &writer, const TReferences &references) const {
  writer.WriteValue<std::uint32_t>(Groups.size());
  for (const TGroup *group : Groups) {
    group->FillState(writer, references);
  }
}

bool TGroupList::LoadState(TSaveReader &reader, const TReferences &references) {
  const auto count = reader.ReadValue<std::uint32_t>();
  for (std::uint32_t i = 0; i < count && !reader.HasFailed(); ++i) {
    auto group = std::make_unique<TGroup>();
    if (!group->LoadState(reader, references)) {
      break;
    }
    Add(group.release());
  }
  return !reader.HasFailed();
}

} // namespace Qelvane::IA
