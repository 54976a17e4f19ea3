// The tests a group order uses to decide whether two units may travel in one group. The splitting
// of a unit list (see UnitGroupSplitter.h) keeps together only the units its functor accepts.
#pragma once

#include "ia/groups/GroupPathNeighbours.h"
#include "ia/groups/GroupingUnitFacts.h"

namespace Qelvane::IA {

class TBaseUnite;

class TGroupOrder_Functor {
public:
  virtual ~TGroupOrder_Functor() = default;
  // True when a and b may share a group.
  virtual bool operator()(TBaseUnite *a, TBaseUnite *b) const = 0;
};

// Units share a group when they go exactly as fast, weigh roads exactly alike and are of the
// same grouping kind, so that a group never waits for its slowest member.
class TGroupOrder_FunctorConditionSpeed : public TGroupOrder_Functor {
public:
  // Reads the units through the facts (which outlive the functor) and their road weights
  // through the group path neighbours.
  explicit TGroupOrder_FunctorConditionSpeed(const IGroupingUnitFacts &facts) : Facts(facts) {}
  // Equal speeds, equal road weights (exact float equality) and equal grouping kinds.
  bool operator()(TBaseUnite *a, TBaseUnite *b) const override {
    return Facts.GetMaxSpeed(*a) == Facts.GetMaxSpeed(*b) &&
           TGroupPathNeighbours::Get().GetRoadWeight(*a) ==
               TGroupPathNeighbours::Get().GetRoadWeight(*b) &&
           Facts.GetGroupingKind(*a) == Facts.GetGroupingKind(*b);
  }

private:
  const IGroupingUnitFacts &Facts;
};

} // namespace Qelvane::IA
