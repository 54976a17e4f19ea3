#include "evaluable/TypedFormSweeps.h"

namespace Qelvane::Evaluable {

namespace {

bool TypedFormIsGenerated(const TAbstractTypedEvaluable *twin) {
  return twin != nullptr && twin->HasFlag(TAbstractTypedEvaluable::FlagSubstitute);
}

} // namespace

void SortAndMakeUnique(TTypedFormList &list) {
  std::sort(list.begin(), list.end(), std::less<TAbstractTypedEvaluable *>());
  TAbstractTypedEvaluable **last = std::unique(list.begin(), list.end());
  list.Erase(last, list.end());
}

void MoveTypedForms(TTypedFormList &target, TTypedFormList &source, TTypedFormMark mark,
                    bool preferTwins) {
  if (source.empty()) {
    return;
  }
  SortAndMakeUnique(source);
  for (TAbstractTypedEvaluable *form : source) {
    if (preferTwins && TypedFormIsGenerated(form->GetTwin())) {
      form = form->GetTwin();
    }
    if (mark != nullptr) {
      mark(form);
    }
    target.push_back(form);
  }
  source.Clear();
}

TAbstractTypedEvaluable *FilterOneTypedForm(TAbstractTypedEvaluable *form, TTypedFormKeep keep,
                                            TTypedFormList &release, bool preferTwins) {
  const bool formKept = keep(form);
  if (!formKept) {
    release.push_back(form);
  }
  TAbstractTypedEvaluable *twin = preferTwins ? form->GetTwin() : nullptr;
  if (twin != nullptr) {
    if (!keep(twin)) {
      release.push_back(twin);
    } else if (!formKept || TypedFormIsGenerated(twin)) {
      return twin;
    }
  }
  return formKept ? form : nullptr;
}

void FilterTypedForms(TTypedFormList &target, TTypedFormList &source, TTypedFormKeep keep,
                      TTypedFormMark mark, TTypedFormList &release, bool preferTwins) {
  if (source.empty()) {
    return;
  }
  SortAndMakeUnique(source);
  for (TAbstractTypedEvaluable *form : source) {
    TAbstractTypedEvaluable *taken = FilterOneTypedForm(form, keep, release, preferTwins);
    if (taken != nullptr) {
      if (mark != nullptr) {
        mark(taken);
      }
      target.push_back(taken);
    }
  }
  source.Clear();
}

} // namespace Qelvane::Evaluable
