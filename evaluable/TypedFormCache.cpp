#include "evaluable/TypedFormCache.h"

#include "evaluable/AbstractTypedEvaluable.h"

namespace Qelvane::Evaluable {

namespace {

using TNode = TAbstractTypedEvaluable;

// Empties a stale entry and stamps it with the generation; the key stays.
void RefreshTypedFormStamp(TEvaluableMiniCache &entry, std::uint32_t generation) {
  if (entry.GetStamp() != (generation & TEvaluableMiniCache::StampMask)) {
    entry.Slots[0] = entry.Slots[1] = entry.Slots[2] = nullptr;
    entry.SetStamp(generation);
  }
}

TNode *TypedFormIn(const TEvaluableMiniCache &entry, std::uint32_t slot) {
  return static_cast<TNode *>(entry.Slots[slot]);
}

} // namespace

TEvaluableMiniCache *TTypedFormCache::FindEntry(std::int32_t key) const {
  TEvaluableMiniCache *entries = GetMinicacheEntries(Word);
  const std::uint32_t count = GetMinicacheCount(Word);
  for (std::uint32_t i = 0; i < count; ++i) {
    if (entries[i].GetKey() == std::uint8_t(key)) {
      return &entries[i];
    }
  }
  return nullptr;
}

TAbstractTypedEvaluable *TTypedFormCache::Find(std::int32_t key, std::uint32_t slot, bool statify,
                                               std::uint32_t generation) {
  TEvaluableMiniCache *entry = FindEntry(key);
  if (entry == nullptr) {
    return nullptr;
  }
  RefreshTypedFormStamp(*entry, generation);
  TNode *form = TypedFormIn(*entry, slot);
  if (form == nullptr) {
    return nullptr;
  }
  const bool substitute = form->HasFlag(TNode::FlagSubstitute);
  if (statify) {
    return substitute || form->GetTwin() == nullptr ? form : form->GetTwin();
  }
  return substitute && form->GetTwin() != nullptr ? form->GetTwin() : form;
}

void TTypedFormCache::Store(std::int32_t key, std::uint32_t slot, TAbstractTypedEvaluable *form,
                            std::uint32_t generation) {
  TEvaluableMiniCache *entry = FindEntry(key);
  if (entry == nullptr) {
    if (GetMinicacheCount(Word) == TAllocatorForMinicachesPerType::EntryCountMax) {
      return;
    }
    entry = &FindOrAddMinicacheEntry(Word, std::uint8_t(key));
  }
  RefreshTypedFormStamp(*entry, generation);
  if (TNode *held = TypedFormIn(*entry, slot)) {
    if (held->GetTwin() == nullptr && held != form) {
      TNode::LinkTwins(*form, *held);
      held->AddFlags(TNode::FlagSubstitute | TNode::FlagSubstitutionTried);
    }
    return;
  }
  if (!form->HasFlag(TNode::FlagContextDependent)) {
    entry->Slots[0] = entry->Slots[1] = entry->Slots[2] = form;
  } else {
    entry->Slots[slot] = form;
  }
}

void TTypedFormCache::Refresh(std::int32_t key, std::uint32_t generation) {
  TEvaluableMiniCache *entry = FindEntry(key);
  if (entry == nullptr) {
    return;
  }
  RefreshTypedFormStamp(*entry, generation);
  for (void *&slot : entry->Slots) {
    auto *form = static_cast<TNode *>(slot);
    if (form == nullptr || form->HasFlag(TNode::FlagMarked)) {
      continue;
    }
    TNode *twin = form->GetTwin();
    slot = twin != nullptr && twin->HasFlag(TNode::FlagMarked) ? twin : nullptr;
  }
}

} // namespace Qelvane::Evaluable
