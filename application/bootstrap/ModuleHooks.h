#pragma once
// The start and stop hooks of the engine's modules. The bootstrap brings the modules up in one
// fixed order before any data is read and takes them down in the reverse order at the very end;
// each module puts its pair of hooks in its own slot of the table, and an empty slot is skipped.
// The table also keeps each module's started mark, set by its start and cleared by its stop.
// Main thread only, before any engine thread exists and after all have stopped.
#include <cstdint>

namespace Qelvane {

// The slots in start order.
enum class EModuleSlot : std::int32_t {
  NetworkEngine = 1,
  ProcessEntry,
  ReflectionCore,
  MeshMaterials,
  CoreRuntime,
  NdfTransactions,
  ShaderSystem,
  ExpressionSystem,
  ReflectionProperties,
  NdfTransactionConfig,
  Core3D,
  Visibility,
  Animation3D,
  RenderTree,
  Meshes,
  Textures,
  LightingEnvironment,
  MeshGeneration,
  Sequencing,
  WorldPresentation,
  SoundServices,
  Scenery,
  UsageTracking,
  RenderSurfaces,
  ToleratedClassNames,
};

// Number of slots; the last two modules have no stop hook of their own.
inline constexpr std::int32_t kModuleSlotCount = 25;

using TModuleHookFunction = void (*)();

struct TModuleHooks {
  // Null: the module has nothing to start (its mark is still set).
  TModuleHookFunction Start = nullptr;
  // Null: nothing to stop.
  TModuleHookFunction Shutdown = nullptr;
  // False: the slot is empty and skipped altogether.
  bool Filled = false;
};

// The hooks of a slot.
TModuleHooks GetModuleHooks(EModuleSlot slot);
// Fills a slot (a module does it once, before the bootstrap is built); returns the previous hooks.
TModuleHooks SetModuleHooks(EModuleSlot slot, const TModuleHooks &hooks);
// Whether the module of the slot has been started and not stopped.
bool IsModuleStarted(EModuleSlot slot);

// Runs the start hook of every filled slot in slot order, marking each module started.
void StartEngineModules();
// Runs the stop hooks of slots 23 down to 1 for the modules started, clearing their marks; the
// render-surface and tolerated-name slots have nothing to stop.
void ShutdownEngineModules();

} // namespace Qelvane
