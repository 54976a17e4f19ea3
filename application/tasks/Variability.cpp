#include "application/tasks/Variability.h"

#include "reflection/ndf/NdfDatabase.h"
#include "reflection/ndf/NdfName.h"
#include "reflection/rtti/ClassImplementation.h"

#include <stdexcept>

namespace Qelvane::Evaluable {

QEL_IMPLEMENT_CLASS(TVariability, 0, nullptr)

TVariability::TVariability(const TQelString<char> &name, std::uint8_t level, std::uint8_t flag,
                           std::uint8_t code)
    : Flag(flag), Code(code), Level(level), Name(name) {
  if (TNdfDatabase *database = TNdfDatabase::GetInstance()) {
    TQelString<char> ndfName("Variability/");
    ndfName += name;
    database->RegisterObject(TNdfName(ndfName), this);
  }
}

void TVariability::AddDependent(const TVariability *other) {
  if (DependentCount + 1u + other->DependentCount > MaxDependents) {
    throw std::length_error("TVariability::AddDependent: too many dependents");
  }
  const std::ptrdiff_t distance = other - this;
  Dependents[DependentCount++] = static_cast<std::int8_t>(distance);
  for (std::uint32_t i = 0; i < other->DependentCount; ++i) {
    Dependents[DependentCount++] = static_cast<std::int8_t>(distance + other->Dependents[i]);
  }
}

void TVariability::Bump() {
  ++Generation;
  for (std::uint32_t i = 0; i < DependentCount; ++i) {
    ++GetDependent(i)->Generation;
  }
}

} // namespace Qelvane::Evaluable
