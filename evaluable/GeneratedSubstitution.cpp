// The generated-code side of typed nodes: linking a node to the generated twin that computes its
// region at once, or to a clone whose children are their own substitutes.
#include "evaluable/AbstractTypedEvaluable.h"
#include "evaluable/CanonicalForm.h"
#include "evaluable/GlobalEvaluableCache.h"
#include "evaluable/TypingFrame.h"
#include "evaluable/VariabilityIndex.h"

namespace Qelvane::Evaluable {

namespace {

// A substitute stands in for its twin and is never looked up itself.
constexpr std::uint8_t SubstituteCloneFlags =
    TAbstractTypedEvaluable::FlagSubstitute | TAbstractTypedEvaluable::FlagSubstitutionTried;

} // namespace

void TAbstractTypedEvaluable::SubstituteGenerated(TTypingFrame *frame) {
  if (HasFlag(FlagSubstitutionTried)) {
    return;
  }
  Flags |= FlagSubstitutionTried;
  if (ChildCount == 0 || Variability == GetVariabilityAt(TVariabilities::Constant)) {
    return;
  }
  if (FindGeneratedNode(*this, frame).DigestComputed) {
    return;
  }
  TContiguousVectorWithInSituStorage<TAbstractTypedEvaluable *, 4> substitutes;
  bool changed = false;
  for (std::uint32_t i = 0; i < ChildCount; ++i) {
    TAbstractTypedEvaluable *substitute = Children[i]->GetSubstitute(frame);
    changed = changed || substitute != Children[i];
    substitutes.push_back(substitute);
  }
  TGlobalEvaluableCache *cache = TGlobalEvaluableCache::GetInstance();
  if (!changed || cache == nullptr) {
    return;
  }
  TAbstractTypedEvaluable *clone =
      Clone(frame != nullptr ? frame->GetContextVariability() : nullptr);
  if (clone == nullptr) {
    return;
  }
  for (std::uint32_t i = 0; i < ChildCount && i < clone->ChildCount; ++i) {
    clone->Children[i] = substitutes[i];
  }
  clone = cache->Intern(clone);
  clone->AddFlags(SubstituteCloneFlags);
  if (clone->Twin == nullptr && Twin == nullptr) {
    LinkTwins(*this, *clone);
  }
  clone->Mark();
}

TAbstractTypedEvaluable *TAbstractTypedEvaluable::GetSubstitute(TTypingFrame *frame) {
  if (HasFlag(FlagSubstitute)) {
    return this;
  }
  if (!HasFlag(FlagSubstitutionTried) && Twin == nullptr) {
    SubstituteGenerated(frame);
  }
  return Twin != nullptr ? Twin : this;
}

} // namespace Qelvane::Evaluable
