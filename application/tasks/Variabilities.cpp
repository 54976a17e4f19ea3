#include "application/tasks/Variabilities.h"

#include "reflection/rtti/AbstractBaseClass.h"

#include <new>

namespace Qelvane::Evaluable {

namespace {

struct TVariabilityLevelRow {
  const char *Name;
  std::uint8_t Level;
  std::uint8_t Flag;
  std::uint8_t Code;
};

// Per-particle levels are not uniform over a batch (flag 0); "Always" and "ParticleAlways" own
// the two call-site cache slots (codes 1 and 2); 255 marks "no slot".
constexpr TVariabilityLevelRow VariabilityLevelRows[TVariabilities::LevelCount] = {
    {"Constant", 0, 1, 255},  {"GameMap", 3, 1, 255},        {"GraphicsDevice", 7, 1, 255},
    {"Frame", 10, 1, 255},    {"RenderLayer", 15, 1, 255},   {"Fx", 20, 1, 255},
    {"Pinnable", 30, 1, 255}, {"Spawner", 40, 0, 255},       {"Particle", 80, 0, 255},
    {"Always", 100, 1, 1},    {"ParticleAlways", 101, 0, 2},
};

} // namespace

TVariabilities::TVariabilities() : TSingleton(this) {
  std::uint32_t built = 0;
  try {
    for (; built < LevelCount; ++built) {
      const TVariabilityLevelRow &row = VariabilityLevelRows[built];
      TVariability *level = ::new (Levels() + built)
          TVariability(TQelString<char>(row.Name), row.Level, row.Flag, row.Code);
      RTTI::AddStrongReference(level);
    }
    Defaults[1] = Get(Always);
    Defaults[2] = Get(ParticleAlways);
    // Each level copies the dependents of the one it adds, so the chain is built from the
    // level that changes most often down to "GameMap".
    Get(Pinnable)->AddDependent(Get(Spawner));
    Get(Pinnable)->AddDependent(Get(Particle));
    Get(Fx)->AddDependent(Get(Pinnable));
    Get(RenderLayer)->AddDependent(Get(Fx));
    Get(Frame)->AddDependent(Get(RenderLayer));
    Get(GraphicsDevice)->AddDependent(Get(Frame));
    Get(GameMap)->AddDependent(Get(GraphicsDevice));
    IncGraphicsDeviceCallback =
        new TNamedCallbackItem<TVariabilities, &TVariabilities::IncGraphicsDeviceVariability>(
            TQelString<char>("IncGraphicsDeviceVariability"), this);
  } catch (...) {
    while (built-- > 0) {
      Levels()[built].~TVariability();
    }
    throw;
  }
}

TVariabilities::~TVariabilities() {
  delete IncGraphicsDeviceCallback;
  // The levels live in this block, not on the heap: they are destroyed in place whatever
  // references data still holds.
  for (std::uint32_t i = LevelCount; i-- > 0;) {
    Levels()[i].~TVariability();
  }
}

void TVariabilities::IncGraphicsDeviceVariability() {
  Get(GraphicsDevice)->Bump();
}

} // namespace Qelvane::Evaluable
