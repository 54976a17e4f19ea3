// The block of the eleven variability levels, in rising order of level so that a later level
// changes at least as often as an earlier one (users compare positions). The block holds one
// reference on every level, so references taken by data never free one; the levels die with the
// block. Created once by the start-up of the evaluable module; it also publishes the named
// callback "IncGraphicsDeviceVariability" for code that only knows the name.
#pragma once

#include "application/tasks/Variability.h"
#include "core/memory/Singleton.h"
#include "core/runtime/VirtualNamedCallback.h"

#include <cstdint>

namespace Qelvane::Evaluable {

class TVariabilities final : public Meta::TSingleton<TVariabilities, 0> {
public:
  // Positions of the levels in the block.
  enum ELevel : std::uint32_t {
    Constant,
    GameMap,
    GraphicsDevice,
    Frame,
    RenderLayer,
    Fx,
    Pinnable,
    Spawner,
    Particle,
    Always,
    ParticleAlways,
    LevelCount
  };
  // Default variabilities by call-site code: none, "Always", "ParticleAlways".
  static constexpr std::uint32_t DefaultCount = 3;

  // The eleven levels with their dependents, exported under "Variability/<name>", and the named
  // callback; published as the instance.
  TVariabilities();
  // Deletes the callback, then the levels from the last to the first.
  ~TVariabilities() override;
  TVariabilities(const TVariabilities &) = delete;
  TVariabilities &operator=(const TVariabilities &) = delete;

  // The level at its position.
  TVariability *Get(ELevel level) { return Levels() + level; }
  // The default of a call-site code (0 gives null; codes past 2 give null).
  TVariability *GetDefault(std::uint32_t code) const {
    return code < DefaultCount ? Defaults[code] : nullptr;
  }
  // Bumps "GraphicsDevice" (and its dependents); the named callback's action.
  void IncGraphicsDeviceVariability();

private:
  TVariability *Levels() { return reinterpret_cast<TVariability *>(Storage); }

  alignas(TVariability) unsigned char Storage[LevelCount * sizeof(TVariability)];
  TVariability *Defaults[DefaultCount] = {};
  TVirtualNamedCallback *IncGraphicsDeviceCallback = nullptr;
};

} // namespace Qelvane::Evaluable
