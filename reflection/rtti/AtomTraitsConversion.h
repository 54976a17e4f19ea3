// Converting an atom to the type a property's traits describe: lists, dictionaries and pairs
// element by element through their element traits, object references with a check of the
// referenced object's class (a dynamic instance counts as the class it mirrors), every other
// type through ConvertAtom. Property writers of dynamic classes and the data loader use it when a
// value must fit a declared type rather than a bare code.
#pragma once

#include "core/memory/RefPtr.h"
#include "reflection/rtti/Atom.h"

namespace Qelvane::RTTI {

class TAbstractPropertyTraits;
class TNDFAtom;

// A new reference to the converted atom; the source itself without traits; empty when the value
// does not fit. Element conversions throw (EInvalidCast) when an element does not fit.
TAtomRef ConvertAtomToTraits(const TAtomRef &source, const TAbstractPropertyTraits *traits);
// As ConvertAtomToTraits, never empty: throws EInvalidCast (traits code, source code).
TAtomRef CastAtomToTraits(const TAtomRef &source, const TAbstractPropertyTraits *traits);

// The same on a loader holder: a new holder, or none when the result is empty.
refptr<TNDFAtom> ConvertNDFAtomToTraits(const TNDFAtom &holder,
                                        const TAbstractPropertyTraits *traits);
refptr<TNDFAtom> CastNDFAtomToTraits(const TNDFAtom &holder, const TAbstractPropertyTraits *traits);

} // namespace Qelvane::RTTI
