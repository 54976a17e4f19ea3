#include "ia/teams/HexagonMapOccupancyController.h"

namespace Qelvane::IA {

namespace {

float OccupancySquaredDistance(const Vector2 &a, const Vector2 &b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  return dx * dx + dy * dy;
}

} // namespace

void THexagonMapOccupancyController::Update(const THexagonMapConfig &config,
                                            const std::vector<THexagonCompanyState> &companies) {
  CompanyCells.clear();
  for (auto &layer : Layers) {
    layer.clear();
  }
  for (const THexagonCompanyState &company : companies) {
    if (!company.Active || !company.Placed || company.Layer < 1 || company.Layer > kLayerCount ||
        company.CurrentCell == -1 ||
        (company.Moving && company.CurrentCell != company.DestinationCell)) {
      continue;
    }
    auto &layer = Layers[static_cast<std::size_t>(company.Layer - 1)];
    const THolder newcomer{company.CompanyId, company.Moving, company.Position, company.Rank};
    const auto held = layer.find(company.CurrentCell);
    if (held != layer.end()) {
      const THolder &holder = held->second;
      bool takes = false;
      if (holder.Moving && newcomer.Moving) {
        const Vector2 centre = config.GetCellCentre(company.CurrentCell);
        takes = OccupancySquaredDistance(holder.Position, centre) >
                OccupancySquaredDistance(newcomer.Position, centre);
      } else if (holder.Moving) {
        takes = true;
      } else {
        takes = !newcomer.Moving && newcomer.Rank < holder.Rank;
      }
      if (!takes) {
        continue;
      }
      CompanyCells.erase(holder.CompanyId);
    }
    layer[company.CurrentCell] = newcomer;
    CompanyCells[company.CompanyId] = company.CurrentCell;
  }
}

void THexagonMapOccupancyController::RemoveCompany(std::int32_t companyId) {
  const auto found = CompanyCells.find(companyId);
  if (found == CompanyCells.end()) {
    return;
  }
  for (auto &layer : Layers) {
    const auto held = layer.find(found->second);
    if (held != layer.end() && held->second.CompanyId == companyId) {
      layer.erase(held);
    }
  }
  CompanyCells.erase(found);
}

std::int32_t THexagonMapOccupancyController::GetCompanyCell(std::int32_t companyId) const {
  const auto found = CompanyCells.find(companyId);
  return found == CompanyCells.end() ? -1 : found->second;
}

std::int32_t THexagonMapOccupancyController::GetCellHolder(std::int32_t layer,
                                                           std::int32_t cell) const {
  if (layer < 1 || layer > kLayerCount) {
    return -1;
  }
  const auto &map = Layers[static_cast<std::size_t>(layer - 1)];
  const auto found = map.find(cell);
  return found == map.end() ? -1 : found->second.CompanyId;
}

} // namespace Qelvane::IA
