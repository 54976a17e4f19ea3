// The conversions between plain values and value cells (reflection/rtti/QelBValues.h) that fill
// the object column and row (code 9) of the atom conversion table: boxing a value, a list or a
// dictionary makes a new cell of the value's class; unboxing reads a cell (or a dynamic instance
// mirroring a cell class) back into a plain value of the wanted code.
#pragma once

#include "reflection/rtti/Atom.h"

#include <cstdint>

namespace Qelvane::RTTI {

// Expands Macro(Code) for the codes (names in TypeCode) that box and unbox both ways.
#define QEL_FOR_EACH_ATOM_CELL_CODE(Macro)                                                         \
  Macro(Bool) Macro(Int) Macro(Unsigned) Macro(Float) Macro(Double) Macro(String)                  \
      Macro(WideString) Macro(Float2) Macro(Float3) Macro(Float4) Macro(Int2) Macro(Int3)          \
          Macro(Int4) Macro(ColorBGRA)

// A new object atom holding a new cell with the source's value (codes 0, 2, 3, 5, 6, 7, 8, 11,
// 12, 13, 14, 17, 18, 31, 32, 33; list and dictionary elements are boxed first, CastAtom to 9).
template <std::int32_t SourceCode> TAtomRef ConvertAtomToObject(const TAtomRef &source);
// A new atom of the target code read from the referenced cell (codes 0, 2, 3, 5, 6, 7, 8, 11,
// 12, 13, 14, 28, 31, 32, 33); empty for an empty reference or a cell of another class.
template <std::int32_t TargetCode> TAtomRef ConvertObjectToAtom(const TAtomRef &source);

} // namespace Qelvane::RTTI
