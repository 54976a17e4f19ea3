#include "ia/placement/ScannerConfiguration.h"

#include "ia/data/FieldRegistration.h"
#include "ia/data/TunableConstante.h"
#include "ia/save/ChunkSaveReader.h"
#include "ia/save/ChunkSaveWriter.h"
#include "ia/save/CrcSaveWriter.h"
#include "ia/save/PhysicalSaveReader.h"
#include "ia/save/PhysicalSaveWriter.h"
#include "reflection/rtti/ClassImplementation.h"

#include <algorithm>
#include <new>

namespace Qelvane::IA {

QEL_IMPLEMENT_CLASS(TScannerConfigurationDescriptor, 0,
                    &TScannerConfigurationDescriptor::RegisterProperties)

void TScannerConfigurationDescriptor::RegisterProperties(RTTI::TMetaClass *metaClass) {
  using Self = TScannerConfigurationDescriptor;
  RegisterFieldProperty(metaClass, "PorteeVisionTBA", &Self::PorteeVisionTBA);
  RegisterFieldProperty(metaClass, "DetectionTBA", &Self::DetectionTBA);
  RegisterFieldProperty(metaClass, "OpticalStrength", &Self::OpticalStrength);
  RegisterFieldProperty(metaClass, "PorteeVision", &Self::PorteeVision);
  RegisterFieldProperty(metaClass, "PorteeIdentification", &Self::PorteeIdentification);
}

TModuleInstance *TScannerConfigurationDescriptor::CreateInstance(const TModularUnitId &,
                                                                 TModularUnitDynamicParameters &,
                                                                 TUnitCreationParameters &) const {
  return new (std::nothrow) TScannerConfiguration(this);
}

void TScannerConfiguration::SetOwner(const TModularUnitId &unit, std::int32_t value,
                                     TUnitCreationParameters &params) {
  TModuleInstance::SetOwner(unit, value, params);
  const auto *descriptor = static_cast<const TScannerConfigurationDescriptor *>(GetDescriptor());
  if (descriptor != nullptr) {
    Values[0] = descriptor->PorteeVision;
    Values[1] = descriptor->PorteeVisionTBA;
    Values[2] = descriptor->DetectionTBA;
    Values[3] = descriptor->PorteeIdentification;
    Values[6] = descriptor->OpticalStrength;
  }
  const float largest = std::max({Values[0], Values[1], Values[2], Values[3],
                                  TunableStatics::DistanceMinimumVision});
  Values[4] = largest * largest;
}

void TScannerConfiguration::WriteValues(TSaveWriter &writer) const {
  for (float value : Values) {
    writer.WriteValue<float>(value);
  }
}

bool TScannerConfiguration::ReadValues(TSaveReader &reader) {
  float read[kValueCount];
  for (float &value : read) {
    value = reader.ReadValue<float>();
  }
  if (reader.HasFailed()) {
    return false;
  }
  std::copy(std::begin(read), std::end(read), Values);
  return true;
}

void TScannerConfiguration::FillCrcState(TCrcSaveWriter &writer, TSaveLoadContext *context) {
  TModuleInstance::FillCrcState(writer, context);
  WriteValues(writer);
}

void TScannerConfiguration::FillState(TChunkSaveWriter &writer, TSaveLoadContext *context) {
  TModuleInstance::FillState(writer, context);
  WriteValues(writer);
}

void TScannerConfiguration::LoadState(TChunkSaveReader &reader, TSaveLoadContext *context) {
  TModuleInstance::LoadState(reader, context);
  (void)ReadValues(reader);
}

void TScannerConfiguration::FillState(TPhysicalSaveWriter &writer, TSaveLoadContext *context) {
  TChunkSaveWriter chunk(writer);
  TModuleInstance::FillState(chunk, context);
  WriteValues(chunk);
}

void TScannerConfiguration::LoadState(TPhysicalSaveReader &reader, TSaveLoadContext *context) {
  TChunkSaveReader chunk(reader);
  TModuleInstance::LoadState(chunk, context);
  (void)ReadValues(chunk);
}

} // namespace Qelvane::IA
