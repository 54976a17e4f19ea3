#include "reflection/rtti/PropertyTraits.h"

#include "reflection/rtti/TypeCodes.h"

namespace Qelvane::RTTI {

std::int32_t TDerivesFromTBaseClassPropertyTraits::GetTypeCode() const {
  return TypeCode::Object;
}

TPropertyTraitsList::~TPropertyTraitsList() {
  if (Owns) {
    delete Element;
  }
}

std::int32_t TPropertyTraitsList::GetTypeCode() const {
  return TypeCode::List;
}

TPropertyTraitsDico::~TPropertyTraitsDico() {
  if (Owns) {
    delete Value;
    delete Key;
  }
}

std::int32_t TPropertyTraitsDico::GetTypeCode() const {
  return TypeCode::Dico;
}

TPropertyTraitsPair::~TPropertyTraitsPair() {
  if (Owns) {
    delete Second;
    delete First;
  }
}

std::int32_t TPropertyTraitsPair::GetTypeCode() const {
  return TypeCode::Pair;
}

} // namespace Qelvane::RTTI
