// Converting an atom to another type code: an integer where a float is wanted, a text where a
// file name is wanted, a list of numbers where a vector or a colour is wanted. Property setters
// and the data loader go through CastAtom whenever a value arrives in an atom of another type.
//
// Dispatch is one look-up in a constant 38 x 38 table of conversion functions (source code, target
// code), fixed at compile time. Every result is a new reference; the source atom is never changed.
#pragma once

#include "reflection/rtti/Atom.h"
#include "reflection/rtti/TypeCodes.h"

#include <array>
#include <cstdint>

namespace Qelvane::RTTI {

// Converts an atom of the row's code into a new atom of the column's code; empty when the value
// does not fit (the entries may also throw an EAtomConversionException).
using TAtomConversionFunction = TAtomRef (*)(const TAtomRef &source);
using TAtomConversionTable =
    std::array<std::array<TAtomConversionFunction, TypeCode::Count>, TypeCode::Count>;

// The table, indexed [source code][target code]; empty entries have no conversion.
extern const TAtomConversionTable AtomConversionTable;

// The source itself (one more reference) when it has the target code or the target is 16
// ("variant"); else the table entry's result; empty when there is no entry, the target is outside
// 0..37 or the source is empty. Conversion functions may throw (EInvalidCast, EInvalidSizeForCast,
// EOutOfRange).
TAtomRef ConvertAtom(const TAtomRef &source, std::int32_t targetTypeCode);

// As ConvertAtom, never empty: throws EInvalidCast (target code, source code; -1 for an empty
// source) when there is no result.
TAtomRef CastAtom(const TAtomRef &source, std::int32_t targetTypeCode);

// Throws EException "Invalid type for property %1, expected %2." (the atom's code name, the
// expected code's name) when the atom's code is not the expected one.
void CheckAtomTypeCode(const TAtomRef &atom, std::int32_t expectedTypeCode);

} // namespace Qelvane::RTTI
