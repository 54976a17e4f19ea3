#include "reflection/rtti/NDFAtom.h"

#include "reflection/rtti/AtomConversion.h"
#include "reflection/rtti/TypeCodes.h"

namespace Qelvane::RTTI {

std::int32_t TNDFAtom::GetTypeCode() const {
  return Atom ? Atom->GetTypeCode() : TypeCode::Unknown;
}

refptr<TNDFAtom> ConvertNDFAtom(const TNDFAtom &holder, std::int32_t targetTypeCode) {
  TAtomRef converted = ConvertAtom(holder.GetAtom(), targetTypeCode);
  return converted ? refptr<TNDFAtom>(new TNDFAtom(std::move(converted))) : refptr<TNDFAtom>();
}

refptr<TNDFAtom> CastNDFAtom(const TNDFAtom &holder, std::int32_t targetTypeCode) {
  return refptr<TNDFAtom>(new TNDFAtom(CastAtom(holder.GetAtom(), targetTypeCode)));
}

} // namespace Qelvane::RTTI
