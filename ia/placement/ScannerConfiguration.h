// The sensor ranges of a unit kind, as one module of each unit: the vision, TBA vision, TBA
// detection and identification ranges and the optical strength are copied from the kind's
// descriptor when the module is bound to its unit, together with the squared radius inside which
// the scans look for the unit's targets. The limit and the three reserved values keep their
// initial values here; they travel in saves and checksums with the others. The sight tests and
// the scanners read the module; nothing else changes it.
#pragma once

#include "ia/modular/ModuleDescriptor.h"
#include "ia/modular/ModuleInstance.h"

#include <cfloat>
#include <cstdint>

namespace Qelvane::IA {

class TSaveReader;
class TSaveWriter;

class TScannerConfigurationDescriptor : public TModuleDescriptor {
  QEL_DECLARE_CLASS(TScannerConfigurationDescriptor, TModuleDescriptor)
  // "PorteeVisionTBA", "DetectionTBA", "OpticalStrength", "PorteeVision",
  // "PorteeIdentification".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // A configuration with its initial values, bound to this descriptor.
  TModuleInstance *CreateInstance(const TModularUnitId &unit,
                                  TModularUnitDynamicParameters &request,
                                  TUnitCreationParameters &params) const override;

  float PorteeVisionTBA = 0.0f;
  float DetectionTBA = 0.0f;
  float OpticalStrength = 0.0f;
  float PorteeVision = 0.0f;
  float PorteeIdentification = 0.0f;
};

class TScannerConfiguration : public TModuleInstance {
public:
  // The limit of a configuration nobody has limited: the largest finite float.
  static constexpr float kNoLimit = FLT_MAX;
  // Saved values after the base's chunk.
  static constexpr std::uint32_t kValueCount = 10;

  explicit TScannerConfiguration(const TModuleDescriptor *descriptor)
      : TModuleInstance(descriptor) {}

  // Stores the owner, copies the descriptor's ranges and computes the squared scan radius from
  // the largest of them and "DistanceMinimumVision" (the optical strength takes no part).
  void SetOwner(const TModularUnitId &unit, std::int32_t value,
                TUnitCreationParameters &params) override;

  // The ten values after the base's part, in every form; a load that runs short changes nothing.
  void FillCrcState(TCrcSaveWriter &writer, TSaveLoadContext *context) override;
  void FillState(TChunkSaveWriter &writer, TSaveLoadContext *context) override;
  void LoadState(TChunkSaveReader &reader, TSaveLoadContext *context) override;
  void FillState(TPhysicalSaveWriter &writer, TSaveLoadContext *context) override;
  void LoadState(TPhysicalSaveReader &reader, TSaveLoadContext *context) override;

  float GetVisionRange() const { return Values[0]; }
  float GetTbaVisionRange() const { return Values[1]; }
  float GetTbaDetectionRange() const { return Values[2]; }
  float GetIdentificationRange() const { return Values[3]; }
  float GetSquaredScanRadius() const { return Values[4]; }
  float GetLimit() const { return Values[5]; }
  float GetOpticalStrength() const { return Values[6]; }
  // Reserved value 0 to 2 (A to C); 0 for another index.
  float GetReserved(std::uint32_t index) const { return index < 3 ? Values[7 + index] : 0.0f; }
  // All ten values in saved order.
  const float *GetValues() const { return Values; }

private:
  void WriteValues(TSaveWriter &writer) const;
  bool ReadValues(TSaveReader &reader);

  float Values[kValueCount] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, kNoLimit, 0.0f, 0.0f, 0.0f, 0.0f};
};

} // namespace Qelvane::IA
