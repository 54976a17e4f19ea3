#include "ia/modules/CapturableModule.h"

#include "ia/data/FieldRegistration.h"
#include "ia/save/ChunkSaveReader.h"
#include "ia/save/ChunkSaveWriter.h"
#include "ia/save/CrcSaveWriter.h"
#include "ia/save/PhysicalSaveReader.h"
#include "ia/save/PhysicalSaveWriter.h"
#include "reflection/rtti/ClassImplementation.h"

namespace Qelvane::IA {

QEL_IMPLEMENT_CLASS(TCapturableModuleDescriptor, 0, &TCapturableModuleDescriptor::RegisterProperties)

void TCapturableModuleDescriptor::RegisterProperties(RTTI::TMetaClass *metaClass) {
  RegisterFieldProperty(metaClass, "RadiusCapture", &TCapturableModuleDescriptor::RadiusCapture);
}

TModuleInstance *TCapturableModuleDescriptor::CreateInstance(const TModularUnitId &,
                                                             TModularUnitDynamicParameters &,
                                                             TUnitCreationParameters &) const {
  return new TCapturableModuleInstance(this);
}

TCapturableModuleInstance::TCapturableModuleInstance(const TCapturableModuleDescriptor *descriptor)
    : TModuleInstance(descriptor), CaptureRadius(descriptor->RadiusCapture) {}

namespace {
void ReadCaptureRadius(TSaveReader &reader, float &radius) {
  const float read = reader.ReadValue<float>();
  if (!reader.HasFailed()) {
    radius = read;
  }
}
} // namespace

void TCapturableModuleInstance::FillCrcState(TCrcSaveWriter &writer, TSaveLoadContext *) {
  writer.WriteValue<float>(CaptureRadius);
}

void TCapturableModuleInstance::FillState(TChunkSaveWriter &writer, TSaveLoadContext *) {
  writer.WriteValue<float>(CaptureRadius);
}

void TCapturableModuleInstance::LoadState(TChunkSaveReader &reader, TSaveLoadContext *) {
  ReadCaptureRadius(reader, CaptureRadius);
}

void TCapturableModuleInstance::FillState(TPhysicalSaveWriter &writer, TSaveLoadContext *) {
  TChunkSaveWriter chunk(writer);
  chunk.WriteValue<float>(CaptureRadius);
}

void TCapturableModuleInstance::LoadState(TPhysicalSaveReader &reader, TSaveLoadContext *) {
  TChunkSaveReader chunk(reader);
  ReadCaptureRadius(chunk, CaptureRadius);
}

} // namespace Qelvane::IA
