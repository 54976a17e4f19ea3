// Gives a unit the radius within which it takes zones; the capture test reads it. The radius is
// copied from the kind when the module is made and saved with the unit, so a saved unit keeps
// its radius even when the kind's data changed since.
#pragma once

#include "ia/modular/ModuleDescriptor.h"
#include "ia/modular/ModuleInstance.h"

namespace Qelvane::IA {

class TCapturableModuleDescriptor : public TModuleDescriptor {
  QEL_DECLARE_CLASS(TCapturableModuleDescriptor, TModuleDescriptor)
  // "RadiusCapture".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // A module with the kind's radius.
  TModuleInstance *CreateInstance(const TModularUnitId &unit,
                                  TModularUnitDynamicParameters &request,
                                  TUnitCreationParameters &params) const override;

  float RadiusCapture = 0.0f;
};

class TCapturableModuleInstance : public TModuleInstance {
public:
  explicit TCapturableModuleInstance(const TCapturableModuleDescriptor *descriptor);

  float GetCaptureRadius() const { return CaptureRadius; }

  // The saved forms hold the radius alone (4 bytes), without the base's chunk; a cut record
  // leaves the radius unchanged.
  void FillCrcState(TCrcSaveWriter &writer, TSaveLoadContext *context) override;
  void FillState(TChunkSaveWriter &writer, TSaveLoadContext *context) override;
  void LoadState(TChunkSaveReader &reader, TSaveLoadContext *context) override;
  void FillState(TPhysicalSaveWriter &writer, TSaveLoadContext *context) override;
  void LoadState(TPhysicalSaveReader &reader, TSaveLoadContext *context) override;
  void OnKillableRemoved(std::int32_t, std::int32_t) override {}

private:
  float CaptureRadius = 0.0f;
};

} // namespace Qelvane::IA
