// The creation context of a new modular unit: who creates it (team, creation kind, producing
// object), where (position, direction), the saved state it is restored from, and the handle and
// module table that the creation path fills while the unit is being made. Its creator fills it;
// every module of the new unit may read it. Fields a creator does not set stay zero.
#pragma once

#include "core/runtime/Vector.h"
#include "ia/ModularUnitId.h"
#include "ia/unit/CustomParameters.h"

#include <cstdint>

namespace Qelvane {
class TStream;
}

namespace Qelvane::IA {

class TTeam;
class TUnitCreationParameters;

class TModularUnitDynamicParameters : public TCustomParameters {
public:
  // Who creates the unit: the values creators use. 19 and 20 restore a unit from a save; they
  // skip the "Position" module look-up and the modules' SetOwner.
  static constexpr std::int32_t kKindGroupCreation = 1;
  static constexpr std::int32_t kKindUnitProduction = 2;
  static constexpr std::int32_t kKindBuildingProduction = 3;
  static constexpr std::int32_t kKindSuccessorUnit = 17;
  static constexpr std::int32_t kKindBarycentre = 18;
  static constexpr std::int32_t kKindBaseUnitFromSave = 19;
  static constexpr std::int32_t kKindModularUnitFromSave = 20;

  // Every field zero, false or empty, both vectors zero, the handle -1.
  TModularUnitDynamicParameters() = default;
  // Copies every field; the arrays are copied, not shared.
  TModularUnitDynamicParameters(const TModularUnitDynamicParameters &) = default;
  TModularUnitDynamicParameters &operator=(const TModularUnitDynamicParameters &) = default;
  TModularUnitDynamicParameters(TModularUnitDynamicParameters &&) noexcept = default;
  TModularUnitDynamicParameters &operator=(TModularUnitDynamicParameters &&) noexcept = default;
  ~TModularUnitDynamicParameters() override = default;

  // Frees the three arrays.
  void Clear();
  // True when the unit is restored from a save (kinds 19 and 20).
  bool IsRestoring() const {
    return CreationKind == kKindBaseUnitFromSave || CreationKind == kKindModularUnitFromSave;
  }
  // The heading of the new unit: atan2 of the direction's first and second components.
  float GetHeading() const;

  // Given by the creator; the from-save creations pass their numeric argument (the networkable
  // id the restored unit takes) here.
  std::uint32_t CreatorValue = 0;
  // The stream holding the unit's saved state in the from-save creations; not owned.
  TStream *SavedState = nullptr;
  TTeam *Team = nullptr;
  float Position[3] = {0.0f, 0.0f, 0.0f};
  float Direction[3] = {0.0f, 0.0f, 0.0f};
  std::int32_t CreationKind = 0;
  // Asks the base unit to clear its flags 101 and 102 at creation.
  bool ClearFlags = false;
  std::int32_t SourceValue = 0;
  // The producing object in unit production.
  std::int32_t ProducingObject = 0;
  std::int32_t Values[4] = {0, 0, 0, 0};
  evector<std::uint32_t> Words[2];
  std::int32_t Value = 0;
  // Unit handles given by the creator (building production fills it).
  evector<TModularUnitId> Handles;
  std::int32_t MoreValues[3] = {0, 0, 0};
  // Building production's placement position and direction.
  float PlacementPosition[3] = {0.0f, 0.0f, 0.0f};
  float PlacementDirection[3] = {0.0f, 0.0f, 0.0f};
  std::int32_t LastValue = 0;
  // Set by the creation path: the new unit's handle, and while the unit is made its module table
  // (the map from module name to module instance), its creation argument and its creation
  // parameters. Not owned.
  TModularUnitId Handle;
  void *ModuleTable = nullptr;
  std::int32_t CreationArgument = 0;
  TUnitCreationParameters *CreationParameters = nullptr;
};

} // namespace Qelvane::IA
