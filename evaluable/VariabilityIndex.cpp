#include "evaluable/VariabilityIndex.h"

#include "application/tasks/Variabilities.h"

namespace Qelvane::Evaluable {

std::uint32_t GetVariabilityIndex(const TVariability *variability) {
  return std::uint32_t(variability - TVariabilities::GetInstance()->Get(TVariabilities::Constant));
}

const TVariability *GetVariabilityAt(std::uint32_t index) {
  return TVariabilities::GetInstance()->Get(TVariabilities::ELevel(index));
}

} // namespace Qelvane::Evaluable
