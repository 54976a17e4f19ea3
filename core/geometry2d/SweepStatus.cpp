#include "core/geometry2d/SweepStatus.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace Qelvane::PolygonBooleans {

namespace {

TDoubleSegment2D StatusSegmentOf(const TPolygon2DGraph_Edge *e) {
  return {e->Start->x, e->Start->y, e->End->x, e->End->y};
}

constexpr double StatusInfinity = std::numeric_limits<double>::infinity();

// Stale heap marks allowed beyond twice the live pairs before the heaps are swept.
constexpr std::uint32_t StatusStaleMarkSlack = 64;
// A rebuild inserts each entry by stepping down from the top of what it has placed so far; past
// this many steps per entry the order was far from sorted, and the entries go through the tree.
constexpr std::uint32_t StatusRebuildStepsPerEntry = 4;

} // namespace

struct TSweepStatus::TEntry {
  static void *operator new(std::size_t size) { return AllocateSmallBlock(size); }
  static void operator delete(void *block, std::size_t size) { FreeSmallBlock(block, size); }

  // The edge's segment when it was inserted: the key of the tree.
  TDoubleSegment2D Key{};
  // The key's StatusYAt at the sweep point of version YVersion.
  double Y = 0;
  std::uint64_t YVersion = 0;
  TPolygon2DGraph::TEdgeRef Edge;
  TEntry *Left = nullptr;
  TEntry *Right = nullptr;
  TEntry *Parent = nullptr;
  std::uint32_t Priority = 0;
  std::int32_t StepA = 0;
  std::int32_t StepB = 0;
  // Winding steps and number of entries of the subtree rooted here.
  std::int64_t SumA = 0;
  std::int64_t SumB = 0;
  std::uint32_t Count = 1;
  // The rebuild that last placed this entry.
  std::uint64_t PlacedBy = 0;
  // Insertion number: tells a re-inserted edge (whose segment may have changed) from its past.
  std::uint64_t Serial = 0;
  // Where the pair of this entry and the upper neighbour of serial StableWith keeps its order;
  // meaningful while Certified, and marked in the heaps under Stamp.
  TSweepInterval Stable{};
  std::uint64_t StableWith = 0;
  std::uint64_t Stamp = 0;
  bool Certified = false;
  // Place in the list of pairs to compare at the next check, or -1.
  std::int32_t PendingAt = -1;
};

TSweepStatus::~TSweepStatus() {
  Clear();
  for (TEntry *entry : SpareEntries) {
    delete entry;
  }
}

std::pair<std::int32_t, std::int32_t> TSweepStatus::WindingStep(const TPolygon2DGraph_Edge &edge) {
  const bool backward = Double2Math::LessXY(edge.End->Position(), edge.Start->Position());
  return backward ? std::pair{edge.MultiplicityA, edge.MultiplicityB}
                  : std::pair{-edge.MultiplicityA, -edge.MultiplicityB};
}

std::uint32_t TSweepStatus::NextPriority() {
  PriorityState ^= PriorityState << 13;
  PriorityState ^= PriorityState >> 17;
  PriorityState ^= PriorityState << 5;
  return PriorityState;
}

TSweepStatus::TEntry *TSweepStatus::NewEntry() {
  if (SpareEntries.empty()) {
    return new TEntry;
  }
  TEntry *entry = SpareEntries.back();
  SpareEntries.pop_back();
  return entry;
}

void TSweepStatus::Resum(TEntry *entry) {
  entry->SumA = entry->StepA;
  entry->SumB = entry->StepB;
  entry->Count = 1;
  for (const TEntry *child : {entry->Left, entry->Right}) {
    if (child != nullptr) {
      entry->SumA += child->SumA;
      entry->SumB += child->SumB;
      entry->Count += child->Count;
    }
  }
}

std::uint32_t TSweepStatus::Rank(const TEntry *entry) {
  std::uint32_t rank = entry->Left != nullptr ? entry->Left->Count : 0;
  for (; entry->Parent != nullptr; entry = entry->Parent) {
    if (entry == entry->Parent->Right) {
      rank += 1 + (entry->Parent->Left != nullptr ? entry->Parent->Left->Count : 0);
    }
  }
  return rank;
}

void TSweepStatus::LinkAfter(TEntry *entry, TEntry *after) {
  entry->Left = entry->Right = entry->Parent = nullptr;
  TEntry *parent = nullptr;
  bool left = true;
  if (after == nullptr) {
    // The new lowest entry.
    for (TEntry *at = Root; at != nullptr; at = at->Left) {
      parent = at;
    }
  } else if (after->Right == nullptr) {
    parent = after;
    left = false;
  } else {
    for (TEntry *at = after->Right; at != nullptr; at = at->Left) {
      parent = at;
    }
  }
  AttachUnder(entry, parent, left);
}

void TSweepStatus::AttachUnder(TEntry *entry, TEntry *parent, bool left) {
  entry->Parent = parent;
  if (parent == nullptr) {
    Root = entry;
  } else if (left) {
    parent->Left = entry;
  } else {
    parent->Right = entry;
  }
  Resum(entry);
  AddToAncestors(entry, entry->StepA, entry->StepB, 1);
  while (entry->Parent != nullptr && entry->Priority > entry->Parent->Priority) {
    RotateUp(entry);
  }
}

void TSweepStatus::AddToAncestors(TEntry *entry, std::int64_t stepA, std::int64_t stepB,
                                  std::int32_t count) {
  for (entry = entry->Parent; entry != nullptr; entry = entry->Parent) {
    entry->SumA += stepA;
    entry->SumB += stepB;
    entry->Count = static_cast<std::uint32_t>(static_cast<std::int32_t>(entry->Count) + count);
  }
}

double TSweepStatus::YOf(TEntry *entry) const {
  if (entry->YVersion != PointVersion) {
    entry->Y = StatusYAt(entry->Key, SweepPoint);
    entry->YVersion = PointVersion;
  }
  return entry->Y;
}

void TSweepStatus::FollowSweepPoint() const {
  if (!(SweepPoint == LastPoint)) {
    LastPoint = SweepPoint;
    ++PointVersion;
  }
}

void TSweepStatus::RotateUp(TEntry *entry) {
  TEntry *parent = entry->Parent;
  TEntry *grand = parent->Parent;
  if (entry == parent->Left) {
    parent->Left = entry->Right;
    if (entry->Right != nullptr) {
      entry->Right->Parent = parent;
    }
    entry->Right = parent;
  } else {
    parent->Right = entry->Left;
    if (entry->Left != nullptr) {
      entry->Left->Parent = parent;
    }
    entry->Left = parent;
  }
  parent->Parent = entry;
  entry->Parent = grand;
  if (grand == nullptr) {
    Root = entry;
  } else if (grand->Left == parent) {
    grand->Left = entry;
  } else {
    grand->Right = entry;
  }
  Resum(parent);
  Resum(entry);
}

void TSweepStatus::Link(TEntry *entry) {
  entry->Left = entry->Right = entry->Parent = nullptr;
  TEntry *parent = nullptr;
  bool left = false;
  FollowSweepPoint();
  const double y = YOf(entry);
  // After every entry the new one is not before, as an ordered multimap inserts.
  for (TEntry *at = Root; at != nullptr; at = left ? at->Left : at->Right) {
    parent = at;
    left = StatusOrderAt(entry->Key, y, at->Key, YOf(at), SweepPoint);
  }
  AttachUnder(entry, parent, left);
}

void TSweepStatus::Unlink(TEntry *entry) {
  while (entry->Left != nullptr || entry->Right != nullptr) {
    TEntry *child = entry->Left;
    if (child == nullptr || (entry->Right != nullptr && entry->Right->Priority > child->Priority)) {
      child = entry->Right;
    }
    RotateUp(child);
  }
  AddToAncestors(entry, -std::int64_t{entry->StepA}, -std::int64_t{entry->StepB}, -1);
  TEntry *parent = entry->Parent;
  if (parent == nullptr) {
    Root = nullptr;
  } else if (parent->Left == entry) {
    parent->Left = nullptr;
  } else {
    parent->Right = nullptr;
  }
  entry->Parent = nullptr;
}

TSweepStatus::TEntry *TSweepStatus::Next(TEntry *entry) {
  if (entry->Right != nullptr) {
    entry = entry->Right;
    while (entry->Left != nullptr) {
      entry = entry->Left;
    }
    return entry;
  }
  while (entry->Parent != nullptr && entry == entry->Parent->Right) {
    entry = entry->Parent;
  }
  return entry->Parent;
}

TSweepStatus::TEntry *TSweepStatus::Prev(const TEntry *entry) {
  if (entry->Left != nullptr) {
    TEntry *at = entry->Left;
    while (at->Right != nullptr) {
      at = at->Right;
    }
    return at;
  }
  while (entry->Parent != nullptr && entry == entry->Parent->Left) {
    entry = entry->Parent;
  }
  return entry->Parent;
}

TSweepStatus::TEntry *TSweepStatus::First() const {
  TEntry *entry = Root;
  while (entry != nullptr && entry->Left != nullptr) {
    entry = entry->Left;
  }
  return entry;
}

TSweepStatus::TEntry *TSweepStatus::Last() const {
  TEntry *entry = Root;
  while (entry != nullptr && entry->Right != nullptr) {
    entry = entry->Right;
  }
  return entry;
}

TSweepStatus::TEntry *TSweepStatus::LowerBound(const TDoubleSegment2D &probe) const {
  TEntry *found = nullptr;
  FollowSweepPoint();
  const double y = StatusYAt(probe, SweepPoint);
  for (TEntry *at = Root; at != nullptr;) {
    if (!StatusOrderAt(at->Key, YOf(at), probe, y, SweepPoint)) {
      found = at;
      at = at->Left;
    } else {
      at = at->Right;
    }
  }
  return found;
}

TSweepStatus::TEntry *TSweepStatus::UpperBound(const TDoubleSegment2D &probe) const {
  TEntry *found = nullptr;
  FollowSweepPoint();
  const double y = StatusYAt(probe, SweepPoint);
  for (TEntry *at = Root; at != nullptr;) {
    if (StatusOrderAt(probe, y, at->Key, YOf(at), SweepPoint)) {
      found = at;
      at = at->Left;
    } else {
      at = at->Right;
    }
  }
  return found;
}

evector<TSweepStatus::TEntry *> TSweepStatus::InOrder() const {
  evector<TEntry *> entries;
  entries.Reserve(static_cast<std::uint32_t>(Entries.size()));
  for (TEntry *entry = First(); entry != nullptr; entry = Next(entry)) {
    entries.push_back(entry);
  }
  return entries;
}

evector<TPolygon2DGraph_Edge *> TSweepStatus::Edges() const {
  evector<TPolygon2DGraph_Edge *> edges;
  for (TEntry *entry = First(); entry != nullptr; entry = Next(entry)) {
    edges.push_back(entry->Edge.Get());
  }
  return edges;
}

void TSweepStatus::MarkPair(TEntry *lower) {
  if (lower->PendingAt < 0) {
    lower->PendingAt = static_cast<std::int32_t>(PendingPairs.size());
    PendingPairs.push_back(lower);
  }
}

void TSweepStatus::UnmarkPair(TEntry *lower) {
  if (lower->PendingAt >= 0) {
    TEntry *last = PendingPairs.back();
    PendingPairs[static_cast<std::uint32_t>(lower->PendingAt)] = last;
    last->PendingAt = lower->PendingAt;
    PendingPairs.pop_back();
    lower->PendingAt = -1;
  }
}

void TSweepStatus::CertifyPair(TEntry *lower, TEntry *upper) {
  lower->Stable = StatusOrderStableInterval(lower->Key, upper->Key, SweepPoint);
  lower->StableWith = upper->Serial;
  lower->Stamp = ++LastStamp;
  lower->Certified = true;
  // An interval that lasts until one of the two edges ends needs no mark: the edge leaves the
  // status at its upper end, which breaks the pair up. One that starts at or before the floor
  // needs none either.
  const double end =
      std::fmin(std::fmax(lower->Key.x0, lower->Key.x1), std::fmax(upper->Key.x0, upper->Key.x1));
  if (!(lower->Stable.to.x >= end && lower->Stable.to.y == StatusInfinity)) {
    Ends.push_back({lower->Stable.to, lower, lower->Stamp});
    std::push_heap(Ends.begin(), Ends.end(), [](const TIntervalMark &a, const TIntervalMark &b) {
      return Double2Math::LessXY(b.bound, a.bound);
    });
  }
  if (Double2Math::LessXY(Floor, lower->Stable.from)) {
    Starts.push_back({lower->Stable.from, lower, lower->Stamp});
    std::push_heap(Starts.begin(), Starts.end(),
                   [](const TIntervalMark &a, const TIntervalMark &b) {
                     return Double2Math::LessXY(a.bound, b.bound);
                   });
  }
}

bool TSweepStatus::CheckPair(TEntry *lower) {
  TEntry *upper = Next(lower);
  if (upper == nullptr) {
    lower->Certified = false;
    return true;
  }
  if (lower->Certified && lower->StableWith == upper->Serial && lower->Stable.Holds(SweepPoint)) {
    return true;
  }
  ++Compared;
  // Only entries strictly out of order count: level entries stay as they are.
  if (StatusOrderAt(upper->Key, YOf(upper), lower->Key, YOf(lower), SweepPoint)) {
    return false;
  }
  CertifyPair(lower, upper);
  return true;
}

template <class TBefore>
void TSweepStatus::TakeDue(evector<TIntervalMark> &heap, const TBefore &before) {
  // The heap's top is the mark that leaves the sweep point first.
  const auto later = [&before](const TIntervalMark &a, const TIntervalMark &b) {
    return before(b.bound, a.bound);
  };
  while (!heap.empty() && before(heap.front().bound, SweepPoint)) {
    const TIntervalMark mark = heap.front();
    std::pop_heap(heap.begin(), heap.end(), later);
    heap.pop_back();
    if (mark.lower->Certified && mark.lower->Stamp == mark.stamp) {
      DuePairs.push_back(mark.lower);
    }
  }
}

void TSweepStatus::CompactHeaps() {
  const auto live = static_cast<std::uint32_t>(Entries.size());
  for (auto [heap, later] :
       {std::pair{&Ends,
                  +[](const TIntervalMark &a, const TIntervalMark &b) {
                    return Double2Math::LessXY(b.bound, a.bound);
                  }},
        std::pair{&Starts, +[](const TIntervalMark &a, const TIntervalMark &b) {
                    return Double2Math::LessXY(a.bound, b.bound);
                  }}}) {
    if (heap->size() <= 2 * live + StatusStaleMarkSlack) {
      continue;
    }
    std::uint32_t kept = 0;
    for (const TIntervalMark &mark : *heap) {
      if (mark.lower->Certified && mark.lower->Stamp == mark.stamp) {
        (*heap)[kept++] = mark;
      }
    }
    heap->Resize(kept);
    std::make_heap(heap->begin(), heap->end(), later);
  }
}

TSweepStatus::TEntry *TSweepStatus::PrepareEntry(TPolygon2DGraph_Edge *edge) {
  // An edge is in the status once.
  Remove(edge);
  TEntry *entry = NewEntry();
  entry->Serial = ++LastSerial;
  entry->Key = StatusSegmentOf(edge);
  entry->YVersion = 0;
  entry->Edge = edge;
  entry->Priority = NextPriority();
  std::tie(entry->StepA, entry->StepB) = WindingStep(*edge);
  entry->Certified = false;
  Entries[edge] = entry;
  return entry;
}

void TSweepStatus::MarkAround(TEntry *entry) {
  if (TEntry *below = Prev(entry)) {
    MarkPair(below);
  }
  if (Next(entry) != nullptr) {
    MarkPair(entry);
  }
}

void TSweepStatus::Insert(TPolygon2DGraph_Edge *edge) {
  TEntry *entry = PrepareEntry(edge);
  Link(entry);
  MarkAround(entry);
}

void TSweepStatus::InsertNear(TPolygon2DGraph_Edge *edge, const TPolygon2DGraph_Edge *below) {
  TEntry *entry = PrepareEntry(edge);
  FollowSweepPoint();
  const auto found = below != nullptr ? Entries.find(below) : Entries.end();
  TEntry *after = found != Entries.end() ? found->second : nullptr;
  if (below == nullptr || after != nullptr) {
    // The search would end right after that entry when the edge is not before it and is before
    // the entry that follows it.
    TEntry *following = after != nullptr ? Next(after) : First();
    const double y = YOf(entry);
    if ((after == nullptr || !StatusOrderAt(entry->Key, y, after->Key, YOf(after), SweepPoint)) &&
        (following == nullptr ||
         StatusOrderAt(entry->Key, y, following->Key, YOf(following), SweepPoint))) {
      LinkAfter(entry, after);
      MarkAround(entry);
      return;
    }
  }
  Link(entry);
  MarkAround(entry);
}

TPolygon2DGraph_Edge *TSweepStatus::Below(const TPolygon2DGraph_Edge *edge) const {
  const auto found = Entries.find(edge);
  if (found == Entries.end()) {
    return nullptr;
  }
  const TEntry *below = Prev(found->second);
  return below != nullptr ? below->Edge.Get() : nullptr;
}

TSweepStatus::TGap TSweepStatus::GapOf(const TDoubleSegment2D &key) const {
  FollowSweepPoint();
  const double y = StatusYAt(key, SweepPoint);
  TGap gap;
  for (TEntry *at = Root; at != nullptr;) {
    if (StatusOrderAt(key, y, at->Key, YOf(at), SweepPoint)) {
      at = at->Left;
    } else {
      gap.stepsA += at->StepA + (at->Left != nullptr ? at->Left->SumA : 0);
      gap.stepsB += at->StepB + (at->Left != nullptr ? at->Left->SumB : 0);
      gap.rank += 1 + (at->Left != nullptr ? at->Left->Count : 0);
      at = at->Right;
    }
  }
  return gap;
}

bool TSweepStatus::Remove(const TPolygon2DGraph_Edge *edge) {
  const auto found = Entries.find(edge);
  if (found == Entries.end()) {
    return false;
  }
  TEntry *entry = found->second;
  Entries.erase(found);
  TEntry *below = Prev(entry);
  UnmarkPair(entry);
  Unlink(entry);
  if (below != nullptr) {
    MarkPair(below);
  }
  entry->Certified = false;
  entry->Edge = nullptr;
  SpareEntries.push_back(entry);
  return true;
}

void TSweepStatus::Clear() {
  for (TEntry *entry : InOrder()) {
    entry->Certified = false;
    entry->PendingAt = -1;
    entry->Edge = nullptr;
    SpareEntries.push_back(entry);
  }
  Root = nullptr;
  Entries.clear();
  Ends.Clear();
  Starts.Clear();
  PendingPairs.Clear();
  DuePairs.Clear();
}

void TSweepStatus::Around(const TDoubleSegment2D &probe, evector<TPolygon2DGraph_Edge *> &level,
                          TPolygon2DGraph_Edge **below, TPolygon2DGraph_Edge **above) const {
  TEntry *low = LowerBound(probe);
  TEntry *high = UpperBound(probe);
  TEntry *under = low != nullptr ? Prev(low) : Last();
  *below = under != nullptr ? under->Edge.Get() : nullptr;
  *above = high != nullptr ? high->Edge.Get() : nullptr;
  for (TEntry *at = low; at != nullptr && at != high; at = Next(at)) {
    level.push_back(at->Edge.Get());
  }
}

TPolygon2DGraph_Edge *TSweepStatus::JustBelow(const TDoubleSegment2D &probe) const {
  TEntry *low = LowerBound(probe);
  TEntry *under = low != nullptr ? Prev(low) : Last();
  return under != nullptr ? under->Edge.Get() : nullptr;
}

TPolygon2DGraph_Edge *TSweepStatus::JustAbove(const TDoubleSegment2D &probe) const {
  TEntry *high = UpperBound(probe);
  return high != nullptr ? high->Edge.Get() : nullptr;
}

TPolygon2DGraph_Edge *TSweepStatus::Lowest() const {
  const TEntry *first = First();
  return first != nullptr ? first->Edge.Get() : nullptr;
}

void TSweepStatus::RefreshStep(const TPolygon2DGraph_Edge *edge) {
  const auto found = Entries.find(edge);
  if (found != Entries.end()) {
    TEntry *entry = found->second;
    const auto [stepA, stepB] = WindingStep(*edge);
    AddToAncestors(entry, std::int64_t{stepA} - entry->StepA, std::int64_t{stepB} - entry->StepB,
                   0);
    entry->StepA = stepA;
    entry->StepB = stepB;
    Resum(entry);
  }
}

void TSweepStatus::Rebuild(TEntry *const *uncertain, std::uint32_t count) {
  // Taking every entry out and inserting it again in its current order places each one after
  // the last placed entry that it is not before, stepping down from the top of what is placed.
  // An entry whose lower neighbour is part of a pair whose interval holds the sweep point stays
  // where it is; so only the uppers of the uncertain pairs (and the entries that follow one that
  // moves) are stepped down from, in order.
  const std::uint64_t rebuild = ++LastRebuild;
  evector<std::pair<std::uint32_t, TEntry *>> starts;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (TEntry *upper = Next(uncertain[i])) {
      starts.push_back({Rank(upper), upper});
    }
  }
  std::sort(starts.begin(), starts.end(), [](const auto &a, const auto &b) {
    return a.first < b.first || (a.first == b.first && a.second->Serial < b.second->Serial);
  });
  std::uint64_t steps = 0;
  const std::uint64_t stepLimit = std::uint64_t{StatusRebuildStepsPerEntry} * Entries.size();
  for (const auto &start : starts) {
    for (TEntry *entry = start.second; entry != nullptr && entry->PlacedBy != rebuild;) {
      entry->PlacedBy = rebuild;
      TEntry *tail = Prev(entry);
      if (tail == nullptr || (tail->Certified && tail->StableWith == entry->Serial &&
                              tail->Stable.Holds(SweepPoint))) {
        break;
      }
      TEntry *after = tail;
      while (after != nullptr &&
             StatusOrderAt(entry->Key, YOf(entry), after->Key, YOf(after), SweepPoint)) {
        after = Prev(after);
        if (++steps > stepLimit) {
          RebuildThroughTree();
          return;
        }
      }
      MarkPair(tail);
      if (after == tail) {
        break;
      }
      // The entry moves down; the one above its old place is stepped down from next.
      TEntry *following = Next(entry);
      Unlink(entry);
      LinkAfter(entry, after);
      MarkPair(entry);
      if (after != nullptr) {
        MarkPair(after);
      }
      entry = following;
    }
  }
}

void TSweepStatus::RebuildThroughTree() {
  const evector<TEntry *> current = InOrder();
  Root = nullptr;
  for (TEntry *entry : current) {
    Link(entry);
  }
  for (TEntry *entry : current) {
    MarkPair(entry);
  }
}

bool TSweepStatus::RestoreOrder() {
  FollowSweepPoint();
  // The pairs that changed since the last check, and those whose interval ends before the sweep
  // point or starts after it.
  DuePairs.ClearKeepingStorage();
  DuePairs.Append(PendingPairs.begin(), PendingPairs.end());
  for (TEntry *entry : PendingPairs) {
    entry->PendingAt = -1;
  }
  PendingPairs.ClearKeepingStorage();
  TakeDue(Ends,
          [](const Double2 &bound, const Double2 &p) { return Double2Math::LessXY(bound, p); });
  TakeDue(Starts,
          [](const Double2 &bound, const Double2 &p) { return Double2Math::LessXY(p, bound); });
  for (std::uint32_t i = 0; i < DuePairs.size(); ++i) {
    if (!CheckPair(DuePairs[i])) {
      // Every other pair's interval holds the sweep point.
      Rebuild(DuePairs.begin() + i, DuePairs.size() - i);
      // The pairs not compared yet have lost their heap marks: the next check takes them.
      for (std::uint32_t j = i; j < DuePairs.size(); ++j) {
        MarkPair(DuePairs[j]);
      }
      return true;
    }
  }
  CompactHeaps();
  return false;
}

} // namespace Qelvane::PolygonBooleans
