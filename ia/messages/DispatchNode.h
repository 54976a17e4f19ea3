// The dispatch tree through which a posted message finds its subscriptions without testing them
// one by one. Every identifier that a filter uses has a bin; a bin keeps the entries of the
// filters that accept any value, and one tree per value type. A tree node stands for an interval
// of values; value filters leave their entry in the largest nodes inside the set they accept, so
// routing a token costs one walk from the root to a leaf. Entries are conjunction numbers, with
// bit 31 set for a negated filter.
#pragma once

#include "core/runtime/Vector.h"
#include "ia/messages/Token.h"

#include <cstdint>

namespace Qelvane::IA::Message {

// Bit of an entry that marks a negated filter.
constexpr std::uint32_t kNegatedEntryBit = 0x80000000u;

// A conjunction counter at this value has failed; so a conjunction holds at most 254 positive
// filters.
constexpr std::uint8_t kFailedConjunction = 255;

// The dispatcher's work when a conjunction completes or a negated filter defeats a complete one.
void OnConjunctionComplete(TRouteState &state, std::uint32_t conjunction);
void OnConjunctionDefeated(TRouteState &state, std::uint32_t conjunction);

// Counts a token's entry against its conjunction. Most entries only move a counter, so that part
// is inline and the dispatcher is called only when a conjunction completes or is defeated.
inline void UpdateConjunctionCounter(TRouteState &state, std::uint32_t entry) {
  const std::uint32_t number = entry & ~kNegatedEntryBit;
  std::uint8_t &counter = state.Counters[number];
  if ((entry & kNegatedEntryBit) != 0) {
    if (counter == state.PositiveCounts[number]) {
      OnConjunctionDefeated(state, number);
    }
    counter = kFailedConjunction;
    return;
  }
  if (counter == kFailedConjunction) {
    return;
  }
  if (++counter == state.PositiveCounts[number]) {
    OnConjunctionComplete(state, number);
  }
}

// How the conjunction table is renumbered when subscriptions leave: per old number, whether it
// was removed and, when it moves, its new number.
struct TConjunctionRemoval {
  const evector<std::uint8_t> &Removed;
  const evector<std::uint32_t> &NewNumber;
};

// Entries sorted by conjunction number, the positive entry of a number before its negated one.
class TDispatchEntryList {
public:
  // Appends an entry; a positive entry goes before the negated entries of its number that end a
  // sorted list.
  void Add(std::uint32_t conjunction, bool negated);
  // Drops removed numbers, renumbers moved ones.
  void Remove(const TConjunctionRemoval &removal);
  // Appends every entry of the other list.
  void AppendAll(const TDispatchEntryList &other);
  // True when both hold the same entries (in any order).
  bool SameEntries(TDispatchEntryList &other);
  void Sort();

  void Route(TRouteState &state) const {
    for (std::uint32_t entry : Entries) {
      UpdateConjunctionCounter(state, entry);
    }
  }
  bool empty() const { return Entries.empty(); }
  std::uint32_t size() const { return Entries.size(); }
  std::uint32_t operator[](std::uint32_t index) const { return Entries[index]; }
  bool IsSorted() const { return Sorted; }

private:
  evector<std::uint32_t> Entries;
  bool Sorted = true;
};

class TAbstractDispatchNode {
public:
  static constexpr std::uint8_t kSplitFlag = 2;
  static constexpr std::uint8_t kPivotLeftFlag = 4;

  TAbstractDispatchNode() = default;
  TAbstractDispatchNode(const TAbstractDispatchNode &) = delete;
  TAbstractDispatchNode &operator=(const TAbstractDispatchNode &) = delete;
  virtual ~TAbstractDispatchNode() = default;
  // Drops and renumbers entries in the whole subtree and merges children that became equal.
  virtual void RemoveConjunctions(const TConjunctionRemoval &removal) = 0;

  bool IsSplit() const { return (Flags & kSplitFlag) != 0; }
  bool PivotGoesLeft() const { return (Flags & kPivotLeftFlag) != 0; }
  // True for a node with no entry and no children: it can be deleted.
  bool IsEmptyLeaf() const { return !IsSplit() && Entries.empty(); }
  TDispatchEntryList &GetEntries() { return Entries; }

protected:
  TDispatchEntryList Entries;
  std::uint8_t Flags = 0;
};

// The comparisons of value filters.
enum class ETokenComparison { Equal, Different, Greater };

template <class T> class TDispatchNode final : public TAbstractDispatchNode {
  using Traits = TTokenValueTraits<T>;

public:
  struct TBound {
    bool Present = false;
    T Value{};
    bool Inclusive = false;
  };

  ~TDispatchNode() override {
    delete Left;
    delete Right;
  }

  // Enters a value filter's entry in the largest nodes inside the set it accepts.
  void Insert(ETokenComparison comparison, const T &value, std::uint32_t conjunction, bool negated,
              const TBound &lower = {}, const TBound &upper = {});

  // Counts the entries on the token value's path from this node to a leaf.
  void Visit(const T &value, TRouteState &state) const {
    for (const TDispatchNode *node = this; node != nullptr;) {
      node->Entries.Route(state);
      if (!node->IsSplit()) {
        break;
      }
      const bool left = Traits::Less(value, node->Pivot) ||
                        (node->PivotGoesLeft() && TreeEqual(value, node->Pivot));
      node = left ? node->Left : node->Right;
    }
  }

  void RemoveConjunctions(const TConjunctionRemoval &removal) override;

  const TDispatchNode *GetLeft() const { return Left; }
  const TDispatchNode *GetRight() const { return Right; }
  const T &GetPivot() const { return Pivot; }

private:
  static bool TreeEqual(const T &a, const T &b) {
    return !Traits::Less(a, b) && !Traits::Less(b, a);
  }
  static bool Contains(const T &v, const TBound &lower, const TBound &upper) {
    const bool aboveLower = !lower.Present || Traits::Less(lower.Value, v) ||
                            (lower.Inclusive && TreeEqual(lower.Value, v));
    const bool belowUpper = !upper.Present || Traits::Less(v, upper.Value) ||
                            (upper.Inclusive && TreeEqual(upper.Value, v));
    return aboveLower && belowUpper;
  }
  static bool IsExactly(const T &v, const TBound &lower, const TBound &upper) {
    return lower.Present && upper.Present && lower.Inclusive && upper.Inclusive &&
           TreeEqual(lower.Value, v) && TreeEqual(upper.Value, v);
  }
  static bool Outside(ETokenComparison comparison, const T &v, const TBound &lower,
                      const TBound &upper);
  static bool Inside(ETokenComparison comparison, const T &v, const TBound &lower,
                     const TBound &upper);
  static bool SameLeaf(TDispatchNode *a, TDispatchNode *b) {
    return !a->IsSplit() && !b->IsSplit() && a->Entries.SameEntries(b->Entries);
  }
  void Simplify();

  TDispatchNode *Left = nullptr;
  TDispatchNode *Right = nullptr;
  T Pivot{};
};

template <class T>
bool TDispatchNode<T>::Outside(ETokenComparison comparison, const T &v, const TBound &lower,
                               const TBound &upper) {
  switch (comparison) {
  case ETokenComparison::Equal:
    return !Contains(v, lower, upper);
  case ETokenComparison::Greater:
    return upper.Present && !Traits::Less(v, upper.Value);
  case ETokenComparison::Different:
    return IsExactly(v, lower, upper);
  }
  return true;
}

template <class T>
bool TDispatchNode<T>::Inside(ETokenComparison comparison, const T &v, const TBound &lower,
                              const TBound &upper) {
  switch (comparison) {
  case ETokenComparison::Equal:
    return IsExactly(v, lower, upper);
  case ETokenComparison::Greater:
    return lower.Present &&
           (Traits::Less(v, lower.Value) || (!lower.Inclusive && TreeEqual(lower.Value, v)));
  case ETokenComparison::Different:
    return !Contains(v, lower, upper);
  }
  return false;
}

template <class T>
void TDispatchNode<T>::Insert(ETokenComparison comparison, const T &value,
                              std::uint32_t conjunction, bool negated, const TBound &lower,
                              const TBound &upper) {
  if (Outside(comparison, value, lower, upper)) {
    return;
  }
  if (Inside(comparison, value, lower, upper)) {
    Entries.Add(conjunction, negated);
    return;
  }
  if (!IsSplit()) {
    Pivot = value;
    const bool pivotRight = upper.Present && upper.Inclusive && TreeEqual(upper.Value, value);
    Flags |= kSplitFlag;
    if (!pivotRight) {
      Flags |= kPivotLeftFlag;
    }
    Left = new TDispatchNode();
    Right = new TDispatchNode();
  }
  const TBound leftUpper{true, Pivot, PivotGoesLeft()};
  const TBound rightLower{true, Pivot, !PivotGoesLeft()};
  Left->Insert(comparison, value, conjunction, negated, lower, leftUpper);
  Right->Insert(comparison, value, conjunction, negated, rightLower, upper);
}

template <class T> void TDispatchNode<T>::RemoveConjunctions(const TConjunctionRemoval &removal) {
  if (IsSplit()) {
    Left->RemoveConjunctions(removal);
    Right->RemoveConjunctions(removal);
  }
  Entries.Remove(removal);
  if (IsSplit()) {
    Simplify();
  }
}

template <class T> void TDispatchNode<T>::Simplify() {
  if (SameLeaf(Left, Right)) {
    Entries.AppendAll(Left->Entries);
    delete Left;
    delete Right;
    Left = Right = nullptr;
    Flags &= static_cast<std::uint8_t>(~(kSplitFlag | kPivotLeftFlag));
    return;
  }
  if (Left->IsSplit() && Left->Entries.empty() && SameLeaf(Left->Right, Right)) {
    TDispatchNode *old = Left;
    Pivot = old->Pivot;
    Flags = static_cast<std::uint8_t>((Flags & ~kPivotLeftFlag) | (old->Flags & kPivotLeftFlag));
    Left = old->Left;
    old->Left = nullptr;
    delete old;
    return;
  }
  if (Right->IsSplit() && Right->Entries.empty() && SameLeaf(Right->Left, Left)) {
    TDispatchNode *old = Right;
    Pivot = old->Pivot;
    Flags = static_cast<std::uint8_t>((Flags & ~kPivotLeftFlag) | (old->Flags & kPivotLeftFlag));
    Right = old->Right;
    old->Right = nullptr;
    delete old;
  }
}

// The bin of one identifier: entries of filters that accept any token, and a tree per value type.
class TDispatchBin {
public:
  static constexpr std::uint32_t kValueTypeCount = 9;

  TDispatchBin() = default;
  TDispatchBin(const TDispatchBin &) = delete;
  TDispatchBin &operator=(const TDispatchBin &) = delete;
  ~TDispatchBin();

  TDispatchEntryList &GetEntries() { return Entries; }
  // The tree of a value type, or null.
  TAbstractDispatchNode *FindNode(ETokenValueType type) const {
    return Nodes[static_cast<std::uint32_t>(type)];
  }
  template <class T> TDispatchNode<T> &GetOrCreateNode() {
    TAbstractDispatchNode *&node = Nodes[static_cast<std::uint32_t>(TTokenValueTraits<T>::kTag)];
    if (node == nullptr) {
      node = new TDispatchNode<T>();
    }
    return static_cast<TDispatchNode<T> &>(*node);
  }
  // Removes and renumbers entries; deletes trees left empty. True when the bin holds nothing.
  bool RemoveConjunctions(const TConjunctionRemoval &removal);

private:
  TDispatchEntryList Entries;
  TAbstractDispatchNode *Nodes[kValueTypeCount] = {};
};

template <class T> void TToken<T>::DispatchTo(TDispatchBin &bin, TRouteState &state) const {
  bin.GetEntries().Route(state);
  if (TAbstractDispatchNode *node = bin.FindNode(TTokenValueTraits<T>::kTag)) {
    static_cast<const TDispatchNode<T> *>(node)->Visit(Value, state);
  }
}

} // namespace Qelvane::IA::Message
