#include "ia/states/AutomaticCandidate.h"

#include "ia/unit/BaseUnite.h"

namespace Qelvane::IA {

TBaseUnite *TAutomaticCandidate::GetUnit() const {
  return dynamic_cast<TBaseUnite *>(Unit.GetUnit());
}

} // namespace Qelvane::IA
