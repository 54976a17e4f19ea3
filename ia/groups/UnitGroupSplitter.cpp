#include "ia/groups/UnitGroupSplitter.h"

#include "ia/groups/GroupOrderFunctor.h"
#include "ia/groups/GroupingRecord.h"
#include "ia/groups/GroupingUnitFacts.h"
#include "ia/unit/BaseUnite.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <span>

namespace Qelvane::IA {
namespace {

using TRecords = std::span<TGroupingRecord>;

// A coordinate truncated towards zero; positions beyond the 32-bit range (or not a number) are
// brought to its ends (to 0), as a conversion out of range would be undefined.
std::int32_t TruncatedCoordinate(float value) {
  if (!(value == value)) {
    return 0;
  }
  if (value >= 2147483648.0f) {
    return INT32_MAX;
  }
  if (value < -2147483648.0f) {
    return INT32_MIN;
  }
  return std::int32_t(value);
}

class TGroupSplitter {
public:
  TGroupSplitter(std::vector<TBaseUniteList> &out, const TGroupOrder_Functor *functor,
                 const IGroupingUnitFacts &facts, bool aircraft, std::uint32_t count)
      : Out(out), Functor(functor), Facts(facts), Aircraft(aircraft),
        Threshold(facts.GetDistanceCoherence(aircraft)), InFirstHalf(count, false) {}

  void Split(TRecords a, TRecords b) {
    const std::size_t n = a.size();
    if (n == 1) {
      AddGroup(a.subspan(0, 1));
      return;
    }
    if (MustCut(a)) {
      Cut(a, b);
    } else if (MustCut(b)) {
      Split(b, a);
    } else {
      PartitionByCondition(a);
    }
  }

private:
  static float Span(TRecords records) {
    return float(std::int64_t(records.back().Key()) - std::int64_t(records.front().Key()));
  }

  bool MustCut(TRecords records) const {
    if (Span(records) >= Threshold) {
      return true;
    }
    if (Aircraft) {
      return false;
    }
    TBaseUnite *first = records.front().Unit;
    return !Facts.IsStraightLineClear(*first, records.back().Unit->GetPosition3D(),
                                      first->GetPosition3D());
  }

  // Cuts a at its widest gap (the first of equal ones; the first place when no gap is positive)
  // and b into the same two sets of units, keeping each array's order.
  void Cut(TRecords a, TRecords b) {
    const std::size_t n = a.size();
    std::size_t m = 0;
    std::int64_t widest = 0;
    for (std::size_t i = 0; i + 1 < n; ++i) {
      const std::int64_t gap = std::int64_t(a[i + 1].Key()) - std::int64_t(a[i].Key());
      if (gap > widest) {
        widest = gap;
        m = i;
      }
    }
    // With a positive gap this puts first exactly the records whose a-coordinate is at most the
    // split key; with none (all keys equal, the straight line refused) it still cuts b into the
    // very units of a's halves, so no unit is lost or counted twice.
    for (std::size_t i = 0; i < n; ++i) {
      InFirstHalf[a[i].Index] = i <= m;
    }
    std::stable_partition(b.begin(), b.end(),
                          [&](const TGroupingRecord &r) { return bool(InFirstHalf[r.Index]); });
    Split(b.subspan(0, m + 1), a.subspan(0, m + 1));
    Split(b.subspan(m + 1), a.subspan(m + 1));
  }

  void PartitionByCondition(TRecords records) {
    const std::size_t n = records.size();
    if (n == 1 || Functor == nullptr) {
      AddGroup(records);
      return;
    }
    if (n == 2) {
      if ((*Functor)(records[0].Unit, records[1].Unit)) {
        AddGroup(records);
      } else {
        AddGroup(records.subspan(0, 1));
        AddGroup(records.subspan(1, 1));
      }
      return;
    }
    std::vector<TBaseUniteList> clusters;
    for (const TGroupingRecord &record : records) {
      auto found = std::find_if(clusters.begin(), clusters.end(), [&](const TBaseUniteList &c) {
        return (*Functor)(c.front(), record.Unit);
      });
      if (found == clusters.end()) {
        clusters.emplace_back();
        found = clusters.end() - 1;
      }
      found->Add(record.Unit);
    }
    for (TBaseUniteList &cluster : clusters) {
      Out.push_back(cluster);
    }
  }

  void AddGroup(TRecords records) {
    TBaseUniteList group;
    for (const TGroupingRecord &record : records) {
      group.Add(record.Unit);
    }
    Out.push_back(group);
  }

  std::vector<TBaseUniteList> &Out;
  const TGroupOrder_Functor *Functor;
  const IGroupingUnitFacts &Facts;
  bool Aircraft;
  float Threshold;
  std::vector<bool> InFirstHalf;
};

} // namespace

void SplitUnitsIntoGroups(const TBaseUniteList &units, std::vector<TBaseUniteList> &out,
                          const TGroupOrder_Functor *functor, const IGroupingUnitFacts &facts) {
  const std::uint32_t n = units.GetCount();
  if (n == 0) {
    return;
  }
  if (n == 1) {
    TBaseUniteList single;
    single.Add(units.Get(0));
    out.push_back(single);
    return;
  }
  std::vector<TGroupingRecord> byX(n), byY(n);
  for (std::uint32_t i = 0; i < n; ++i) {
    TBaseUnite *unit = units.Get(i);
    const Vector3 position = unit->GetPosition3D();
    const TGroupingRecord record{TruncatedCoordinate(position.y), TruncatedCoordinate(position.x),
                                 unit, false, i};
    byX[i] = record;
    byX[i].KeyIsX = true;
    byY[i] = record;
  }
  auto byKey = [](const TGroupingRecord &l, const TGroupingRecord &r) { return l.Key() < r.Key(); };
  std::stable_sort(byX.begin(), byX.end(), byKey);
  std::stable_sort(byY.begin(), byY.end(), byKey);
  TGroupSplitter splitter(out, functor, facts, facts.IsAircraft(*units.Get(0)), n);
  splitter.Split(TRecords(byX), TRecords(byY));
}

} // namespace Qelvane::IA
