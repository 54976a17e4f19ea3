// The untyped expression node: every expression written in NDF data is loaded as a tree of
// reflected TEvaluable objects (created by class name, filled through their properties, then told
// QelLoaded). Such a tree is never evaluated itself: the typing driver turns it, node by node,
// into a tree of typed nodes (TAbstractTypedEvaluable) through CreateTypedEvaluable, caching the
// result in the node (when the node depends on no rebindable node) or in the global evaluable
// cache (keyed by the typed forms of its dependencies). This base holds the dependency list, the
// per-node typed-form cache and the node's short database name, and registers the source-position
// properties data may carry. TRebindableEvaluable is the base of nodes whose meaning is bound
// after loading (aliases, action parameters).
#pragma once

#include "core/runtime/FastToken.h"
#include "evaluable/DependencyCollector.h"
#include "evaluable/EvaluableVisitor.h"
#include "evaluable/RebindableDependencyList.h"
#include "evaluable/TypedFormCache.h"
#include "reflection/rtti/BaseClass.h"

#include <cstdint>

namespace Qelvane::Evaluable {

class TAbstractTypedEvaluable;
class TEvaluationContext;
class TGlobalEvaluableCache;
class TTypingFrame;

class TEvaluable : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TEvaluable, RTTI::TBaseClass)
  // "_ShortDatabaseName" and the source-position properties.
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  using rebindable_dependencies_type = TRebindableDependencyList;

  // No dependency list yet, no typed form, not rebindable.
  TEvaluable();
  // Counts the destruction with the global cache and lets it refresh the typed-form entries it
  // queued (one may be this node's), then frees the typed-form cache and releases the list.
  ~TEvaluable() override;

  // Runs the base's handler, then computes the dependency list when it is not computed yet.
  void QelLoaded(RTTI::TQelLoadedContext *context) override;
  // Adds the dependency list of each direct child expression; a leaf adds nothing.
  virtual void CollectRebindableDependencies(TDependencyCollector &collector);
  // Visits each direct child expression and its subtree, in pre-order; a leaf has none.
  virtual void VisitChildren(TEvaluableVisitor &visitor);
  // The typed form of the node, built from its children's typed forms, or null when the node has
  // none (the typing driver then reports the failure).
  virtual TAbstractTypedEvaluable *CreateTypedEvaluable(TGlobalEvaluableCache &cache,
                                                        const TEvaluationContext *context,
                                                        TTypingFrame *frame) = 0;

  // Computes and stores the dependency list (replacing one already stored).
  void ComputeDependencies();
  // The dependency items (computed first when needed), count in count.
  TEvaluable *const *GetDependencies(std::uint32_t &count);
  // The dependency list, computed first when needed.
  TRebindableDependencyList *GetDependencyList();
  // True when the node is rebindable or depends on a rebindable node (the list is computed).
  bool DependsOnBindings() const;
  // Calls the visitor with this node, then visits the children.
  void VisitTree(TEvaluableVisitor &visitor);
  // True for nodes whose meaning is bound after loading.
  bool IsRebindable() const { return HasRebindableFlag(); }

  // The per-node typed-form cache, against the global cache's current generation.
  TAbstractTypedEvaluable *FindTypedForm(std::int32_t key, std::uint32_t slot, bool statify);
  void StoreTypedForm(std::int32_t key, std::uint32_t slot, TAbstractTypedEvaluable *form);
  void RefreshTypedFormEntry(std::int32_t key);
  TTypedFormCache &GetTypedFormCache() { return TypedForms; }

  TFastToken10 _ShortDatabaseName;

protected:
  // For CollectRebindableDependencies: computes the child's list when needed and adds it when
  // it is not empty; a null child adds nothing.
  static void CollectChildDependencies(TDependencyCollector &collector, TEvaluable *child);
  // For VisitChildren: visits the child and its subtree; a null child is skipped.
  static void VisitChild(TEvaluableVisitor &visitor, TEvaluable *child);
  // Stores a list (TRebindableEvaluable gives itself one at construction).
  void SetDependencyList(TRebindableDependencyList *list) {
    Dependencies = TDependencyListRef(list);
  }

private:
  TDependencyListRef Dependencies;
  TTypedFormCache TypedForms;
};

class TRebindableEvaluable : public TEvaluable {
  QEL_DECLARE_CLASS(TRebindableEvaluable, TEvaluable)

  // Rebindable, with a dependency list holding the node itself.
  TRebindableEvaluable();

  // Rebindable nodes are typed through CreateBoundTypedEvaluable: always null.
  TAbstractTypedEvaluable *CreateTypedEvaluable(TGlobalEvaluableCache &cache,
                                                const TEvaluationContext *context,
                                                TTypingFrame *frame) override;
  // Types what the node currently stands for, with the expected type and the statify flag.
  virtual TAbstractTypedEvaluable *CreateBoundTypedEvaluable(std::int32_t expectedType,
                                                             bool statify,
                                                             TGlobalEvaluableCache &cache,
                                                             const TEvaluationContext *context,
                                                             TTypingFrame *frame) = 0;
};

} // namespace Qelvane::Evaluable
