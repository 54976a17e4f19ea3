// The sweeps that decide, when the global evaluable cache collects, which typed forms of a young
// list, set or keyed table survive into the old one. A list is first sorted by address and made
// unique so that a form listed twice is marked and kept once. With the prefer-twins flag a form's
// generated replacement (a twin flagged substitute) is kept in its place.
#pragma once

#include "core/runtime/FastHashMap.h"
#include "core/runtime/Vector.h"
#include "evaluable/AbstractTypedEvaluable.h"

#include <algorithm>
#include <cstdint>
#include <functional>

namespace Qelvane::Evaluable {

using TTypedFormList = evector<TAbstractTypedEvaluable *>;
// Decides whether a form survives.
using TTypedFormKeep = bool (*)(const TAbstractTypedEvaluable *form);
// Called on each form that survives.
using TTypedFormMark = void (*)(TAbstractTypedEvaluable *form);

// Orders the list by address and drops repeated entries.
void SortAndMakeUnique(TTypedFormList &list);
// Sorts the source, then appends each form (or, with preferTwins, its substitute twin) to the
// target, marked. The source is left empty.
void MoveTypedForms(TTypedFormList &target, TTypedFormList &source, TTypedFormMark mark,
                    bool preferTwins);
// As MoveTypedForms, but forms keep refuses go to the release list; with preferTwins the twin is
// examined too (refused: released; accepted: taken when the form was refused or the twin is a
// substitute). At most one form per source entry is appended.
void FilterTypedForms(TTypedFormList &target, TTypedFormList &source, TTypedFormKeep keep,
                      TTypedFormMark mark, TTypedFormList &release, bool preferTwins);

// The form a source entry keeps under FilterTypedForms (or null), its refusals appended to
// release; shared by the list and table forms.
TAbstractTypedEvaluable *FilterOneTypedForm(TAbstractTypedEvaluable *form, TTypedFormKeep keep,
                                            TTypedFormList &release, bool preferTwins);

// The set form of MoveTypedForms: every element (or its substitute twin with preferTwins) marked
// and inserted into the target set; the source is emptied keeping its storage.
template <class Set>
void MoveTypedFormSet(Set &target, Set &source, TTypedFormMark mark, bool preferTwins) {
  for (TAbstractTypedEvaluable *form : source) {
    TAbstractTypedEvaluable *twin = form->GetTwin();
    if (preferTwins && twin != nullptr && twin->HasFlag(TAbstractTypedEvaluable::FlagSubstitute)) {
      form = twin;
    }
    if (mark != nullptr) {
      mark(form);
    }
    target.FindOrInsert(form);
  }
  source.Clear();
}

// The keyed-table forms: each entry's surviving form is stored under its key in the target (twins
// always examined); the source table is emptied.
template <class Table>
void MoveKeyedTypedForms(Table &target, Table &source, TTypedFormMark mark) {
  for (auto &entry : source) {
    TAbstractTypedEvaluable *form = entry.second;
    TAbstractTypedEvaluable *twin = form->GetTwin();
    if (twin != nullptr && twin->HasFlag(TAbstractTypedEvaluable::FlagSubstitute)) {
      form = twin;
    }
    if (mark != nullptr) {
      mark(form);
    }
    target.FindOrInsert(entry.first).Item->second = form;
  }
  source.Clear();
}

template <class Table>
void FilterKeyedTypedForms(Table &target, Table &source, TTypedFormKeep keep, TTypedFormMark mark,
                           TTypedFormList &release) {
  for (auto &entry : source) {
    TAbstractTypedEvaluable *form = FilterOneTypedForm(entry.second, keep, release, true);
    if (form != nullptr) {
      if (mark != nullptr) {
        mark(form);
      }
      target.FindOrInsert(entry.first).Item->second = form;
    }
  }
  source.Clear();
}

} // namespace Qelvane::Evaluable
