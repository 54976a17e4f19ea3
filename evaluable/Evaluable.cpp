#include "evaluable/Evaluable.h"

#include "core/runtime/FastHashMap.h"
#include "evaluable/ExpressionDepth.h"
#include "evaluable/GlobalEvaluableCache.h"
#include "evaluable/SourcePositionProperties.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"

namespace Qelvane::Evaluable {

QEL_IMPLEMENT_CLASS(TEvaluable, 0, &TEvaluable::RegisterProperties)
QEL_IMPLEMENT_CLASS(TRebindableEvaluable, 0, nullptr)

void TEvaluable::RegisterProperties(RTTI::TMetaClass *metaClass) {
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<TFastToken10>::Create(
          "_ShortDatabaseName", &TEvaluable::_ShortDatabaseName)));
  RegisterSourcePositionProperties<TEvaluable>(metaClass);
}

TEvaluable::TEvaluable() {
  SetRebindableFlag(false);
}

TEvaluable::~TEvaluable() {
  if (TGlobalEvaluableCache *cache = TGlobalEvaluableCache::GetInstance()) {
    cache->OnEvaluableDestroyed();
  }
}

void TEvaluable::QelLoaded(RTTI::TQelLoadedContext *context) {
  TBaseClass::QelLoaded(context);
  if (!Dependencies) {
    try {
      ComputeDependencies();
    } catch (const EStatificationException &) {
      // A tree that contains itself: typing computes the list again and reports the failure.
    }
  }
}

void TEvaluable::CollectRebindableDependencies(TDependencyCollector &) {}

void TEvaluable::VisitChildren(TEvaluableVisitor &) {}

void TEvaluable::ComputeDependencies() {
  // Children first, on an explicit stack: data may nest far deeper than the machine stack holds,
  // and the root is often loaded (and told QelLoaded) before its children. A node is expanded
  // (its children without a list pushed) the first time it is on top, and gets its list the
  // second time, when every child has one; the expanded nodes still pending are the path down
  // to the top, so a child among them closes a cycle.
  struct TPendingNode {
    TEvaluable *Node;
    bool Expanded;
  };
  evector<TPendingNode> pending;
  TFastHashSet<TEvaluable *> path;
  evector<TEvaluable *> children;
  pending.push_back(TPendingNode{this, false});
  while (!pending.empty()) {
    TPendingNode &top = pending.back();
    TEvaluable *node = top.Node;
    if (!top.Expanded) {
      top.Expanded = true;
      path.FindOrInsert(node);
      children.Clear();
      TDependencyCollector listing(&children);
      node->CollectRebindableDependencies(listing);
      for (TEvaluable *child : children) {
        if (child->Dependencies) {
          continue;
        }
        if (path.Contains(child)) {
          throw MakeExpressionTooDeepException();
        }
        pending.push_back(TPendingNode{child, false});
      }
      continue;
    }
    pending.pop_back();
    path.Erase(node);
    if (node->Dependencies && node != this) {
      continue;
    }
    TDependencyCollector collector;
    node->CollectRebindableDependencies(collector);
    node->Dependencies = TDependencyListRef(collector.MakeList());
  }
}

TRebindableDependencyList *TEvaluable::GetDependencyList() {
  if (!Dependencies) {
    ComputeDependencies();
  }
  return Dependencies.Get();
}

TEvaluable *const *TEvaluable::GetDependencies(std::uint32_t &count) {
  TRebindableDependencyList *list = GetDependencyList();
  count = list->GetCount();
  return list->GetItems();
}

bool TEvaluable::DependsOnBindings() const {
  return IsRebindable() || (Dependencies && !Dependencies->IsEmpty());
}

void TEvaluable::VisitTree(TEvaluableVisitor &visitor) {
  visitor.Visit(this);
  VisitChildren(visitor);
}

void TEvaluable::CollectChildDependencies(TDependencyCollector &collector, TEvaluable *child) {
  if (child == nullptr) {
    return;
  }
  if (evector<TEvaluable *> *listing = collector.GetChildListing()) {
    listing->push_back(child);
    return;
  }
  TRebindableDependencyList *list = child->GetDependencyList();
  if (!list->IsEmpty()) {
    collector.AddList(list);
  }
}

void TEvaluable::VisitChild(TEvaluableVisitor &visitor, TEvaluable *child) {
  // A tree nested deeper than typing accepts is visited down to that depth only: the visit has no
  // way to fail, and typing refuses the tree anyway.
  if (child != nullptr && TExpressionDepthGuard::GetDepth() < MaxExpressionDepth) {
    const TExpressionDepthGuard level;
    visitor.Visit(child);
    child->VisitChildren(visitor);
  }
}

TAbstractTypedEvaluable *TEvaluable::FindTypedForm(std::int32_t key, std::uint32_t slot,
                                                   bool statify) {
  return TypedForms.Find(key, slot, statify, TGlobalEvaluableCache::GetGeneration());
}

void TEvaluable::StoreTypedForm(std::int32_t key, std::uint32_t slot,
                                TAbstractTypedEvaluable *form) {
  TypedForms.Store(key, slot, form, TGlobalEvaluableCache::GetGeneration());
}

void TEvaluable::RefreshTypedFormEntry(std::int32_t key) {
  TypedForms.Refresh(key, TGlobalEvaluableCache::GetGeneration());
}

TRebindableEvaluable::TRebindableEvaluable() {
  SetRebindableFlag(true);
  auto *own = new TRebindableDependencyList();
  TDependencyListRef held(own);
  own->Append(this);
  SetDependencyList(own);
}

TAbstractTypedEvaluable *TRebindableEvaluable::CreateTypedEvaluable(TGlobalEvaluableCache &,
                                                                    const TEvaluationContext *,
                                                                    TTypingFrame *) {
  return nullptr;
}

} // namespace Qelvane::Evaluable
