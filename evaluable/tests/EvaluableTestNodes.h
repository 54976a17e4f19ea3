// Untyped and typed test nodes shared by the expression-tree and global-cache tests: a leaf, a
// node of two children, an alias (rebindable) and typed nodes whose destructions are recorded.
#pragma once

#include "core/memory/RefPtr.h"
#include "evaluable/AbstractTypedEvaluable.h"
#include "evaluable/Evaluable.h"
#include "reflection/rtti/ClassImplementation.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <set>
#include <vector>

namespace Qelvane::Evaluable::TestSupport {

class TEvaluableTestLeaf : public TEvaluable {
  QEL_DECLARE_CLASS(TEvaluableTestLeaf, TEvaluable)
  TAbstractTypedEvaluable *CreateTypedEvaluable(TGlobalEvaluableCache &, const TEvaluationContext *,
                                                TTypingFrame *) override {
    return nullptr;
  }
  std::int32_t Payload = 7;
};

class TEvaluableTestPair : public TEvaluable {
  QEL_DECLARE_CLASS(TEvaluableTestPair, TEvaluable)
  TEvaluableTestPair() = default;
  TEvaluableTestPair(TEvaluable *first, TEvaluable *second) : First(first), Second(second) {}
  void CollectRebindableDependencies(TDependencyCollector &collector) override {
    CollectChildDependencies(collector, First.Get());
    CollectChildDependencies(collector, Second.Get());
  }
  void VisitChildren(TEvaluableVisitor &visitor) override {
    VisitChild(visitor, First.Get());
    VisitChild(visitor, Second.Get());
  }
  TAbstractTypedEvaluable *CreateTypedEvaluable(TGlobalEvaluableCache &, const TEvaluationContext *,
                                                TTypingFrame *) override {
    return nullptr;
  }
  refptr<TEvaluable> First, Second;
};

class TEvaluableTestAlias : public TRebindableEvaluable {
  QEL_DECLARE_CLASS(TEvaluableTestAlias, TRebindableEvaluable)
  void CollectRebindableDependencies(TDependencyCollector &collector) override {
    collector.AddList(GetDependencyList());
  }
  TAbstractTypedEvaluable *CreateBoundTypedEvaluable(std::int32_t, bool, TGlobalEvaluableCache &,
                                                     const TEvaluationContext *,
                                                     TTypingFrame *) override {
    return nullptr;
  }
};

// Typed nodes of two classes, with children given at construction; each node has an identity of
// its own, and every destruction is recorded by identity with whether the node was marked (a node
// destroyed twice is recorded twice).
struct TTypedTestRecord {
  std::uint32_t Created = 0;
  std::multiset<std::uint32_t> Destroyed;
  std::uint32_t MarkedDestroyed = 0;
};
TTypedTestRecord &TypedTestRecord();

template <int Class> class TTypedTestNode final : public TAbstractTypedEvaluable {
public:
  explicit TTypedTestNode(std::initializer_list<TAbstractTypedEvaluable *> children = {},
                          bool contextDependent = false)
      : TAbstractTypedEvaluable(contextDependent, false), Id(++TypedTestRecord().Created),
        Held(children) {
    SetChildren(Held.data(), std::uint32_t(Held.size()));
  }
  ~TTypedTestNode() override {
    TypedTestRecord().Destroyed.insert(Id);
    if (HasFlag(FlagMarked)) {
      ++TypedTestRecord().MarkedDestroyed;
    }
  }

  const std::uint32_t Id;

  // Larger than the base's pool blocks: from the general heap.
  static void *operator new(std::size_t size) { return ::operator new(size); }
  static void operator delete(void *block) noexcept { ::operator delete(block); }

private:
  std::vector<TAbstractTypedEvaluable *> Held;
};

using TTypedTestNodeA = TTypedTestNode<0>;
using TTypedTestNodeB = TTypedTestNode<1>;

} // namespace Qelvane::Evaluable::TestSupport
