// The world updater's chunk in the world's save state.
#include "ia/save/ChunkSaveReader.h"
#include "ia/save/ChunkSaveWriter.h"
#include "ia/save/PhysicalSaveReader.h"
#include "ia/world/WorldStatePart.h"
#include "ia/world/WorldUpdater.h"

namespace Qelvane::IA::WorldUpdater {

void SaveState(TSaveWriter &writer, const IWorldStatePart *stateMachine) {
  TChunkSaveWriter chunk(writer, kCurrentSaveVersion);
  if (stateMachine != nullptr) {
    stateMachine->FillState(chunk);
  }
}

bool LoadState(TPhysicalSaveReader &reader, IWorldStatePart *stateMachine) {
  TChunkSaveReader chunk(reader);
  if (stateMachine != nullptr && !stateMachine->LoadState(chunk)) {
    return false;
  }
  return !reader.HasFailed();
}

} // namespace Qelvane::IA::WorldUpdater
