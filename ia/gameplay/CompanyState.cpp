#include "ia/gameplay/CompanyState.h"

#include "ia/gameplay/UniteDescriptor.h"

namespace Qelvane::IA {

TCompanyState::TCompanyState(TModularUnitId company, const TUniteDescriptor *memberKind)
    : CompanyUnit(company), MemberKind(memberKind) {}

std::int32_t TCompanyState::GetCompanySize() const {
  return MemberKind != nullptr ? MemberKind->GetNbUniteInCompagnieMax() : 0;
}

} // namespace Qelvane::IA
