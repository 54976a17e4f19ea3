// The status of the polygon sweep: the edges that cross the vertical line through the sweep
// point, lowest first by StatusOrder at that point. A balanced search tree (a treap whose
// priorities come from a fixed generator, so that its shape repeats from run to run) keeps them
// in order, finds the neighbours of a probe, and sums the winding steps of the edges over every
// subtree, so that the count below an entry takes one walk up the tree instead of a walk over
// the status.
// The order has to be checked again whenever the sweep point moves (rounding and near-ties can
// make two neighbours swap). Each pair of neighbours keeps the sweep points over which its order
// cannot change (StatusOrderStableInterval); a check compares only the pairs whose interval the
// sweep point has left and the pairs that became neighbours since, which answers exactly as a
// comparison of every pair would, at a cost that follows the changes instead of the status size.
#pragma once

#include "core/geometry2d/PolygonBooleans.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <utility>

namespace Qelvane::PolygonBooleans {

class TSweepStatus {
public:
  // Orders the entries by StatusOrder at the point, which the owner moves.
  explicit TSweepStatus(const Double2 &sweepPoint) : SweepPoint(sweepPoint) {}
  ~TSweepStatus();
  TSweepStatus(const TSweepStatus &) = delete;
  TSweepStatus &operator=(const TSweepStatus &) = delete;

  // Adds the edge after every entry it is not before (its current segment is the key).
  void Insert(TPolygon2DGraph_Edge *edge);
  // The same, first trying the place right above the given edge (null: the lowest place), which
  // spares the search when the edge is not before that edge and is before the one above it.
  void InsertNear(TPolygon2DGraph_Edge *edge, const TPolygon2DGraph_Edge *below);
  // The edge just below the given one, or null.
  TPolygon2DGraph_Edge *Below(const TPolygon2DGraph_Edge *edge) const;
  // Where a segment would be inserted: the number of entries before that place and the sum of
  // their winding steps.
  struct TGap {
    std::uint32_t rank = 0;
    std::int64_t stepsA = 0;
    std::int64_t stepsB = 0;
  };
  TGap GapOf(const TDoubleSegment2D &key) const;
  // Takes the edge out; false when it was not in.
  bool Remove(const TPolygon2DGraph_Edge *edge);
  bool Contains(const TPolygon2DGraph_Edge *edge) const { return Entries.count(edge) != 0; }
  // Takes every edge out.
  void Clear();

  // The entries not before the probe and before it (the level ones), and the edges just below
  // and just above those (null at either end).
  void Around(const TDoubleSegment2D &probe, evector<TPolygon2DGraph_Edge *> &level,
              TPolygon2DGraph_Edge **below, TPolygon2DGraph_Edge **above) const;
  // The edge just below the entries not before the probe, and the first entry the probe is
  // before (Around's below and above, with one search each).
  TPolygon2DGraph_Edge *JustBelow(const TDoubleSegment2D &probe) const;
  TPolygon2DGraph_Edge *JustAbove(const TDoubleSegment2D &probe) const;
  // The edges in order, lowest first.
  evector<TPolygon2DGraph_Edge *> Edges() const;

  // The lowest edge, or null.
  TPolygon2DGraph_Edge *Lowest() const;
  // The edge's multiplicities changed: its winding step follows (nothing when it is not in).
  void RefreshStep(const TPolygon2DGraph_Edge *edge);
  // How the winding counts of operands A and B change across the edge, going up: plus its
  // multiplicities when it runs backward (start after end in (x, y) order), minus them otherwise.
  static std::pair<std::int32_t, std::int32_t> WindingStep(const TPolygon2DGraph_Edge &edge);

  // When some entry is before its lower neighbour at the sweep point, every entry is taken out
  // and inserted again in its current order; true when that happened.
  bool RestoreOrder();
  // The sweep point will not go before this point any more.
  void SetFloor(const Double2 &floor) { Floor = floor; }
  // Pairs of neighbours that RestoreOrder has compared so far.
  std::uint64_t PairsCompared() const { return Compared; }

private:
  struct TEntry;
  // A pair's interval bound in one of the two heaps, valid while its stamp is the pair's.
  struct TIntervalMark {
    Double2 bound;
    TEntry *lower;
    std::uint64_t stamp;
  };

  TEntry *NewEntry();
  // A fresh entry for the edge (taken out first when it is in), not linked yet.
  TEntry *PrepareEntry(TPolygon2DGraph_Edge *edge);
  // The pairs on both sides of a newly placed entry are compared at the next check.
  void MarkAround(TEntry *entry);
  void Link(TEntry *entry);
  void Unlink(TEntry *entry);
  void RotateUp(TEntry *entry);
  static void Resum(TEntry *entry);
  // Number of entries before this one.
  static std::uint32_t Rank(const TEntry *entry);
  // Places the entry right after the other (first when null), by priority.
  void LinkAfter(TEntry *entry, TEntry *after);
  // Hangs the entry (a leaf) under the parent (the root when null), counts it in the sums above
  // and lifts it by its priority.
  void AttachUnder(TEntry *entry, TEntry *parent, bool left);
  // Adds to the subtree sums of every ancestor of the entry.
  static void AddToAncestors(TEntry *entry, std::int64_t stepA, std::int64_t stepB,
                             std::int32_t count);
  // The entry's StatusYAt at the sweep point, computed once per sweep point.
  double YOf(TEntry *entry) const;
  // A moved sweep point makes every cached y stale.
  void FollowSweepPoint() const;
  static TEntry *Next(TEntry *entry);
  static TEntry *Prev(const TEntry *entry);
  TEntry *First() const;
  TEntry *Last() const;
  TEntry *LowerBound(const TDoubleSegment2D &probe) const;
  TEntry *UpperBound(const TDoubleSegment2D &probe) const;
  evector<TEntry *> InOrder() const;
  std::uint32_t NextPriority();

  // The pair of the entry and its upper neighbour is compared at the next check.
  void MarkPair(TEntry *lower);
  void UnmarkPair(TEntry *lower);
  // The pair's interval from the sweep point, with its marks in both heaps.
  void CertifyPair(TEntry *lower, TEntry *upper);
  // Compares the entry with its upper neighbour unless their interval holds; false when they
  // are out of order.
  bool CheckPair(TEntry *lower);
  // Takes the marks of intervals that no longer hold the sweep point (or are stale) off a heap.
  template <class TBefore> void TakeDue(evector<TIntervalMark> &heap, const TBefore &before);
  // Drops stale marks once they outnumber the live ones.
  void CompactHeaps();
  // Every entry again, each after those it is not before, in the current order, knowing that
  // every pair of neighbours but the given uncertain ones (by lower entry) keeps its order.
  void Rebuild(TEntry *const *uncertain, std::uint32_t count);
  // The same through the tree's own search, for an order far from sorted.
  void RebuildThroughTree();

  const Double2 &SweepPoint;
  // The sweep point the cached y values belong to, and its version.
  mutable Double2 LastPoint{0, 0};
  mutable std::uint64_t PointVersion = 1;
  Double2 Floor{-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  TEntry *Root = nullptr;
  std::unordered_map<const TPolygon2DGraph_Edge *, TEntry *> Entries;
  // Entries out of the tree, kept for reuse so that the heaps never point at freed memory.
  evector<TEntry *> SpareEntries;
  // Interval ends (earliest first) and starts (latest first).
  evector<TIntervalMark> Ends;
  evector<TIntervalMark> Starts;
  // Lower entries of the pairs that changed since the last check, and room for one check's pairs.
  evector<TEntry *> PendingPairs;
  evector<TEntry *> DuePairs;
  std::uint64_t LastSerial = 0;
  std::uint64_t LastStamp = 0;
  std::uint64_t LastRebuild = 0;
  std::uint64_t Compared = 0;
  // Treap priorities: a xorshift generator from a fixed seed.
  std::uint32_t PriorityState = 0x9E3779B9u;
};

} // namespace Qelvane::PolygonBooleans
