#include "ia/modular/ModuleInstance.h"

#include "ia/save/ChunkSaveReader.h"
#include "ia/save/ChunkSaveWriter.h"
#include "ia/save/CrcSaveWriter.h"
#include "ia/save/PhysicalSaveReader.h"
#include "ia/save/PhysicalSaveWriter.h"

namespace Qelvane::IA {

void TModuleInstance::FillCrcState(TCrcSaveWriter &, TSaveLoadContext *) {}

void TModuleInstance::LoadState(TChunkSaveReader &reader, TSaveLoadContext *) {
  // Opening the chunk moves the parent past it whatever its version and length.
  TChunkSaveReader skipped(reader);
}

void TModuleInstance::FillState(TChunkSaveWriter &writer, TSaveLoadContext *) {
  TChunkSaveWriter empty(writer);
}

void TModuleInstance::LoadState(TPhysicalSaveReader &reader, TSaveLoadContext *) {
  TChunkSaveReader skipped(reader);
}

void TModuleInstance::FillState(TPhysicalSaveWriter &writer, TSaveLoadContext *) {
  TChunkSaveWriter empty(writer);
}

} // namespace Qelvane::IA
