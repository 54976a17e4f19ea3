#include "ia/data/CompanySpawnPlacement.h"

namespace Qelvane::IA {
namespace {

ICompanySpawnPlacement *&InstalledCompanySpawnPlacement() {
  static ICompanySpawnPlacement *placement = nullptr;
  return placement;
}

} // namespace

ICompanySpawnPlacement *GetCompanySpawnPlacement() { return InstalledCompanySpawnPlacement(); }

ICompanySpawnPlacement *SetCompanySpawnPlacement(ICompanySpawnPlacement *placement) {
  ICompanySpawnPlacement *previous = InstalledCompanySpawnPlacement();
  InstalledCompanySpawnPlacement() = placement;
  return previous;
}

} // namespace Qelvane::IA
