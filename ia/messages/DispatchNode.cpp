#include "ia/messages/DispatchNode.h"

#include <algorithm>

namespace Qelvane::IA::Message {

namespace {
// Order of entries: by number, the positive entry of a number first.
std::uint64_t DispatchEntryOrder(std::uint32_t entry) {
  return (std::uint64_t(entry & ~kNegatedEntryBit) << 1) | (entry >> 31);
}
bool DispatchEntryLess(std::uint32_t a, std::uint32_t b) {
  return DispatchEntryOrder(a) < DispatchEntryOrder(b);
}
} // namespace

void TDispatchEntryList::Add(std::uint32_t conjunction, bool negated) {
  const std::uint32_t entry = conjunction | (negated ? kNegatedEntryBit : 0);
  std::uint32_t position = Entries.size();
  if (Sorted && !negated) {
    const std::uint32_t negatedEntry = conjunction | kNegatedEntryBit;
    while (position > 0 && Entries[position - 1] == negatedEntry) {
      --position;
    }
  }
  if (position > 0 && DispatchEntryLess(entry, Entries[position - 1])) {
    Sorted = false;
  }
  Entries.Insert(Entries.data() + position, entry);
}

void TDispatchEntryList::Sort() {
  if (!Sorted) {
    std::sort(Entries.begin(), Entries.end(), DispatchEntryLess);
    Sorted = true;
  }
}

void TDispatchEntryList::Remove(const TConjunctionRemoval &removal) {
  Sort();
  std::uint32_t kept = 0;
  bool renumbered = false;
  for (std::uint32_t i = 0; i < Entries.size(); ++i) {
    const std::uint32_t entry = Entries[i];
    const std::uint32_t number = entry & ~kNegatedEntryBit;
    if (removal.Removed[number] != 0) {
      continue;
    }
    const std::uint32_t moved = removal.NewNumber[number];
    renumbered = renumbered || moved != number;
    Entries[kept++] = moved | (entry & kNegatedEntryBit);
  }
  Entries.Resize(kept);
  Sorted = !renumbered || kept < 2;
}

void TDispatchEntryList::AppendAll(const TDispatchEntryList &other) {
  for (std::uint32_t entry : other.Entries) {
    if (!Entries.empty() && DispatchEntryLess(entry, Entries.back())) {
      Sorted = false;
    }
    Entries.push_back(entry);
  }
}

bool TDispatchEntryList::SameEntries(TDispatchEntryList &other) {
  if (Entries.size() != other.Entries.size()) {
    return false;
  }
  Sort();
  other.Sort();
  return std::equal(Entries.begin(), Entries.end(), other.Entries.begin());
}

TDispatchBin::~TDispatchBin() {
  for (TAbstractDispatchNode *node : Nodes) {
    delete node;
  }
}

bool TDispatchBin::RemoveConjunctions(const TConjunctionRemoval &removal) {
  bool empty = true;
  for (TAbstractDispatchNode *&node : Nodes) {
    if (node == nullptr) {
      continue;
    }
    node->RemoveConjunctions(removal);
    if (node->IsEmptyLeaf()) {
      delete node;
      node = nullptr;
    } else {
      empty = false;
    }
  }
  Entries.Remove(removal);
  return empty && Entries.empty();
}

} // namespace Qelvane::IA::Message
