#include "core/memory/KillableList.h"

namespace Qelvane {

TAbstractKillableList::TIterator::TIterator(TAbstractKillableList &list) : List(list) {
  if (List.Innermost != nullptr) {
    List.OuterIterators.push_back(List.Innermost);
  }
  List.Innermost = this;
}

TAbstractKillableList::TIterator::~TIterator() {
  List.Innermost = nullptr;
  if (!List.OuterIterators.empty()) {
    List.Innermost = List.OuterIterators.back();
    List.OuterIterators.pop_back();
  }
}

bool TAbstractKillableList::TIterator::Next() {
  if (Index >= List.Elements.size()) {
    Current = nullptr;
    return false;
  }
  Current = List.Elements[Index++];
  return true;
}

TAbstractKillableList::TAbstractKillableList(const TAbstractKillableList &other)
    : IKillableContainer(other) {
  CopyElementsFrom(other);
}

TAbstractKillableList &TAbstractKillableList::operator=(const TAbstractKillableList &other) {
  if (this != &other) {
    Clear();
    CopyElementsFrom(other);
  }
  return *this;
}

TAbstractKillableList::~TAbstractKillableList() {
  Clear();
}

void TAbstractKillableList::CopyElementsFrom(const TAbstractKillableList &other) {
  for (TKillable *element : other.Elements) {
    Add(element);
  }
}

void TAbstractKillableList::Add(TKillable *killable) {
  Elements.push_back(killable);
  killable->AddContainer(this);
}

void TAbstractKillableList::Clear() {
  auto reset = [](TIterator *iterator) {
    iterator->Index = 0;
    iterator->Current = nullptr;
  };
  if (Innermost != nullptr) {
    reset(Innermost);
  }
  for (TIterator *iterator : OuterIterators) {
    reset(iterator);
  }
  for (TKillable *element : Elements) {
    element->RemoveContainer(this);
  }
  Elements.Clear();
}

void TAbstractKillableList::OnKillableDestroyed(TKillable *killable) {
  std::uint32_t position = 0;
  while (position < Elements.size() && Elements[position] != killable) {
    ++position;
  }
  if (position == Elements.size()) {
    return;
  }
  auto adjust = [position](TIterator *iterator) {
    if (position < iterator->Index) {
      if (position == iterator->Index - 1) {
        iterator->Current = nullptr;
      }
      --iterator->Index;
    }
  };
  if (Innermost != nullptr) {
    adjust(Innermost);
  }
  for (TIterator *iterator : OuterIterators) {
    adjust(iterator);
  }
  Elements.EraseAt(position);
}

} // namespace Qelvane
