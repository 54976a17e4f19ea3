// The engine-wide settings record: frame sleeping, resource suppression, the fixed frame
// duration of the task controllers and camera movers, and the game's unit scale. Lives in static
// storage from the core start-up to the core clean-up; only the listed writers change it.
#pragma once

#include "core/memory/Singleton.h"

#include <cstdint>

namespace Qelvane {

class TCFFlags : public Meta::TSingleton<TCFFlags, 0> {
public:
  // The frame duration of 1/30 s that stands in for the measured one when asked to.
  static constexpr float kDefaultFixedFrameDuration = 1.0f / 30.0f;

  TCFFlags() : TSingleton(this) {}
  ~TCFFlags() override = default;

  // Milliseconds slept once in every frame (raised while the application is in the background).
  std::int32_t FrameSleepMilliseconds = 0;
  // Multi-material meshes flagged 0x8000 skip their reloads while set; mounting a pack sets it.
  bool SkipPackedMeshReloads = true;
  // Resource loaders, video textures and several per-frame updates skip their work while set.
  bool SuppressResources = false;
  // Set while the application's run object exists.
  bool FrameLoopActive = false;
  // The duration used instead of the measured frame time while UseFixedFrameDuration is set.
  float FixedFrameDuration = kDefaultFixedFrameDuration;
  bool UseFixedFrameDuration = false;
  // Read at start-up from the data: the game units of one metre, and its inverse.
  float OneMeterInGameUnits = 0.0f;
  float GameUnitsToMeters = 0.0f;
};

// Core start-up and clean-up steps: the record in its static storage.
void CreateCFFlags();
void DestroyCFFlags();

} // namespace Qelvane
