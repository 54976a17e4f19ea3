// The data loader's holder of one atom: a small counted object from the calling thread's own
// pool, so that the loader can pass atoms around by holder without touching any shared pool. It
// answers the code of the atom it holds.
#pragma once

#include "core/memory/PoolAllocation.h"
#include "core/memory/RefPtr.h"
#include "reflection/rtti/Atom.h"
#include "reflection/rtti/RefCountable.h"

#include <cstdint>
#include <utility>

namespace Qelvane::RTTI {

class TNDFAtom final : public TRefCountable {
public:
  // Holds the atom (a reference taken).
  explicit TNDFAtom(TAtomRef atom) : Atom(std::move(atom)) {}

  // The held atom's code, -1 when it holds none.
  std::int32_t GetTypeCode() const;
  const TAtomRef &GetAtom() const { return Atom; }

  QEL_DECLARE_POOL_ALLOCATION(TPoolAllocationThreadLocal, TNDFAtom)

private:
  TAtomRef Atom;
};

// A new holder (held by the caller) of ConvertAtom's result; empty, and no holder made, when there
// is no result.
refptr<TNDFAtom> ConvertNDFAtom(const TNDFAtom &holder, std::int32_t targetTypeCode);
// A new holder of CastAtom's result; the exception passes on and no holder is left.
refptr<TNDFAtom> CastNDFAtom(const TNDFAtom &holder, std::int32_t targetTypeCode);

} // namespace Qelvane::RTTI
