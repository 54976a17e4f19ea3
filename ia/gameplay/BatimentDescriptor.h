// The kind of a building: a unit kind that also says which of the 25 building types it is. Sides
// sort their buildings by that type (headquarters, factories, airports, decoys...), and
// production and defeat read those lists.
#pragma once

#include "ia/gameplay/UniteDescriptor.h"

#include <cstdint>

namespace Qelvane::IA {

class TBatimentDescriptor : public TUniteDescriptor {
  QEL_DECLARE_CLASS(TBatimentDescriptor, TUniteDescriptor)
  // "TypeBatiment", after the unit kind's properties.
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // Building types run from 0 ("Nothing") to 24 ("FOB").
  static constexpr std::int32_t kTypeCount = 25;

  TBatimentDescriptor() = default;
  explicit TBatimentDescriptor(std::uint32_t descriptorId) : TUniteDescriptor(descriptorId) {}

  // Runs the unit kind's after-load, then files a type outside 0 to 24 as a data error and as 0.
  void QelLoaded(RTTI::TQelLoadedContext *context) override;

  // The building type, 0 to 24.
  std::int32_t GetTypeBatiment() const { return TypeBatiment; }
  // Sets the type; one outside 0 to 24 is a data error and becomes 0.
  void SetTypeBatiment(std::int32_t type);

  std::int32_t TypeBatiment = 0;
};

// The building type of a kind: its TypeBatiment for a building kind, 0 for any other kind or none.
std::int32_t GetTypeBatimentOf(const TUniteDescriptor *kind);

} // namespace Qelvane::IA
