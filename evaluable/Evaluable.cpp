#include "evaluable/Evaluable.h"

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
    ComputeDependencies();
  }
}

void TEvaluable::CollectRebindableDependencies(TDependencyCollector &) {}

void TEvaluable::VisitChildren(TEvaluableVisitor &) {}

void TEvaluable::ComputeDependencies() {
  TDependencyCollector collector;
  CollectRebindableDependencies(collector);
  Dependencies = TDependencyListRef(collector.MakeList());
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
  TRebindableDependencyList *list = child->GetDependencyList();
  if (!list->IsEmpty()) {
    collector.AddList(list);
  }
}

void TEvaluable::VisitChild(TEvaluableVisitor &visitor, TEvaluable *child) {
  if (child != nullptr) {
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
