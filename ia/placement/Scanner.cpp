#include "ia/placement/Scanner.h"

#include "ia/data/SaveReferences.h"
#include "ia/save/StreamSaveReader.h"
#include "ia/save/StreamSaveWriter.h"
#include "ia/unit/BaseUnite.h"
#include "reflection/rtti/ClassImplementation.h"

namespace Qelvane::IA {

QEL_IMPLEMENT_CLASS(TScannerModuleDescriptor, 0, nullptr)

TModuleInstance *TScannerModuleDescriptor::CreateInstance(const TModularUnitId &,
                                                          TModularUnitDynamicParameters &,
                                                          TUnitCreationParameters &) const {
  return nullptr;
}

void TScanner::SetUnit(TModularUnitInstance *unit) { Unit = dynamic_cast<TBaseUnite *>(unit); }

void TScanner::FillState(TStream &stream) {
  TStreamSaveWriter writer(stream);
  WriteRawState(writer);
}

void TScanner::LoadState(TStream &stream) {
  TStreamSaveReader reader(stream);
  (void)ReadRawState(reader);
}

void TScanner::WriteRawState(TSaveWriter &writer) const { WriteBaseRecord(writer); }

bool TScanner::ReadRawState(TSaveReader &reader) {
  const TRawFields fields = ReadBaseRecord(reader);
  if (reader.HasFailed()) {
    return false;
  }
  ApplyBaseRecord(fields);
  return true;
}

void TScanner::WriteBaseRecord(TSaveWriter &writer) const {
  writer.WriteValue<std::int32_t>(Unit != nullptr ? Unit->GetObjectId() : 0);
  writer.WriteValue<float>(ScanValue);
  writer.WriteValue<std::uint8_t>(Fake);
}

TScanner::TRawFields TScanner::ReadBaseRecord(TSaveReader &reader) {
  TRawFields fields;
  const TModularUnitId unit = ResolveUnitReferenceId(reader.ReadValue<std::int32_t>());
  fields.Unit = dynamic_cast<TBaseUnite *>(unit.GetUnit());
  fields.ScanValue = reader.ReadValue<float>();
  fields.Fake = reader.ReadValue<std::uint8_t>();
  return fields;
}

void TScanner::ApplyBaseRecord(const TRawFields &fields) {
  Unit = fields.Unit;
  ScanValue = fields.ScanValue;
  Fake = fields.Fake;
}

} // namespace Qelvane::IA
