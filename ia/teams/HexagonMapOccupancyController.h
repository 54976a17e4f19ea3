// Which company holds each hexagon cell, one company per cell and layer. Rebuilt once per tick
// from the companies' own data: a company that stands still keeps its cell against one that
// passes through, and between two that stand still the better rank wins. Orders and the computer
// opponent read it to find free cells. Simulation thread only.
#pragma once

#include "core/math/QelVector.h"
#include "ia/teams/HexagonMapConfig.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace Qelvane::IA {

// What the occupancy reads of one company's data.
struct THexagonCompanyState {
  std::int32_t CompanyId = 0;
  bool Active = false;
  // 1 to 4; any other value takes no cell.
  std::int32_t Layer = 0;
  bool Placed = false;
  bool Moving = false;
  std::int32_t CurrentCell = -1;
  std::int32_t DestinationCell = -1;
  Vector2 Position{0.0f, 0.0f};
  // The smaller rank wins a cell between two companies that stand still.
  std::int32_t Rank = 0;
};

class THexagonMapOccupancyController {
public:
  static constexpr std::int32_t kLayerCount = 4;

  // Forgets every holder, then gives the cells to the companies in list order (see the header).
  void Update(const THexagonMapConfig &config, const std::vector<THexagonCompanyState> &companies);
  // Takes the company off every layer where it holds its cell, then off the company map.
  void RemoveCompany(std::int32_t companyId);
  // The cell the company holds this tick; -1 for none.
  std::int32_t GetCompanyCell(std::int32_t companyId) const;
  // The company holding the cell on the layer (1 to 4); -1 for none.
  std::int32_t GetCellHolder(std::int32_t layer, std::int32_t cell) const;

private:
  struct THolder {
    std::int32_t CompanyId;
    bool Moving;
    Vector2 Position;
    std::int32_t Rank;
  };
  // Ordered maps: nothing here may depend on hashing or addresses.
  std::map<std::int32_t, std::int32_t> CompanyCells;
  std::array<std::map<std::int32_t, THolder>, kLayerCount> Layers;
};

} // namespace Qelvane::IA
