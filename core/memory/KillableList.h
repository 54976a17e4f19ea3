// A list of killables that drops an element when it is killed, also in the middle of an iteration:
// live iterators are adjusted so that a killed element is never visited afterwards, no element is
// skipped wrongly, and the loop body sees a null current element when the one it works on died.
// Iterations may nest; each iterator is a scope object.
#pragma once

#include "core/memory/Killable.h"
#include "core/memory/KillableContainer.h"
#include "core/runtime/Vector.h"

#include <cstdint>

namespace Qelvane {

class TAbstractKillableList : public IKillableContainer {
public:
  // A live iteration over the list, from its construction to its destruction.
  class TIterator {
  public:
    // Begins: the list's current innermost iteration (if any) is stacked behind this one.
    explicit TIterator(TAbstractKillableList &list);
    // Ends: the stacked iteration becomes the innermost again.
    ~TIterator();
    TIterator(const TIterator &) = delete;
    TIterator &operator=(const TIterator &) = delete;

    // Moves to the next element; false (current null) past the end.
    bool Next();
    // The element Next returned, or null when none or when it died since.
    TKillable *GetCurrent() const { return Current; }

  private:
    friend class TAbstractKillableList;
    TAbstractKillableList &List;
    std::uint32_t Index = 0;
    TKillable *Current = nullptr;
  };

  TAbstractKillableList() = default;
  // The same elements in the same order, this list registered with each; no live iteration.
  TAbstractKillableList(const TAbstractKillableList &other);
  // Clears, then copies the other's elements (nothing on self-assignment).
  TAbstractKillableList &operator=(const TAbstractKillableList &other);
  // Clears.
  ~TAbstractKillableList() override;

  // Calls OnKilledEvent.
  void NotifyKilled(TKillable *killable) override { OnKilledEvent(killable); }
  // Removes the element's first occurrence, adjusting every live iteration.
  void OnKillableDestroyed(TKillable *killable) override;
  // What a derived list does once an element was killed (nothing here).
  virtual void OnKilledEvent(TKillable *) {}

  // Appends an element and registers with it (an element added twice is held twice).
  void Add(TKillable *killable);
  // Resets the live iterations, unregisters from every element and empties the list.
  void Clear();
  // Number of elements.
  std::uint32_t GetCount() const { return Elements.size(); }
  // The element at a position.
  TKillable *GetAt(std::uint32_t index) const { return Elements[index]; }

private:
  void CopyElementsFrom(const TAbstractKillableList &other);

  evector<TKillable *> Elements;
  TIterator *Innermost = nullptr;
  evector<TIterator *> OuterIterators;
};

// The typed list; T derives from TKillable.
template <class T> class TKillableList : public TAbstractKillableList {
public:
  // A live iteration that answers T.
  class TIterator : public TAbstractKillableList::TIterator {
  public:
    explicit TIterator(TKillableList &list) : TAbstractKillableList::TIterator(list) {}
    // The element Next returned, or null.
    T *Get() const { return static_cast<T *>(GetCurrent()); }
  };

  // Appends an element.
  void Add(T *object) { TAbstractKillableList::Add(object); }
  // The element at a position.
  T *Get(std::uint32_t index) const { return static_cast<T *>(GetAt(index)); }
};

} // namespace Qelvane
