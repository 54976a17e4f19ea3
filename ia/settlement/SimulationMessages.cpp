#include "ia/settlement/SimulationMessages.h"

#include "ia/modular/ModularUnitInstance.h"
#include "ia/data/SaveReferences.h"
#include "ia/save/ChunkSaveReader.h"
#include "ia/save/ChunkSaveWriter.h"
#include "ia/save/CrcSaveWriter.h"
#include "ia/save/PhysicalSaveReader.h"
#include "ia/save/PhysicalSaveWriter.h"

namespace Qelvane::IA {

bool UnitObjectIs(const TModularUnitInstance *object, TModularUnitId unit) {
  return object != nullptr && object->GetModularUnitId() == unit;
}

template <class M> void TSavedMessageForms<M>::FillState(TPhysicalSaveWriter &writer) const {
  TChunkSaveWriter chunk(writer);
  static_cast<const M *>(this)->WriteFields(chunk);
}

template <class M> void TSavedMessageForms<M>::LoadState(TPhysicalSaveReader &reader) {
  TChunkSaveReader chunk(reader);
  static_cast<M *>(this)->ReadFields(chunk);
}

template <class M> void TSavedMessageForms<M>::FillState(TChunkSaveWriter &writer) const {
  TChunkSaveWriter chunk(writer);
  static_cast<const M *>(this)->WriteFields(chunk);
}

template <class M> void TSavedMessageForms<M>::LoadState(TChunkSaveReader &reader) {
  TChunkSaveReader chunk(reader);
  static_cast<M *>(this)->ReadFields(chunk);
}

template <class M> void TSavedMessageForms<M>::FillCrcState(TCrcSaveWriter &writer) const {
  static_cast<const M *>(this)->WriteCrcFields(writer);
}

template struct TSavedMessageForms<TIASetTeamUnitMessage>;
template struct TSavedMessageForms<TIATakeDamageMessage>;
template struct TSavedMessageForms<TIAUnloadTransportableFromTransporterWreckMessage>;
template struct TSavedMessageForms<TIACompanyStateMachineEventMessage>;
template struct TSavedMessageForms<TIAUnitStateMachineEventMessage>;

void TIASetTeamUnitMessage::WriteFields(TSaveWriter &writer) const {
  SaveUnitReference(writer, Unit);
  SaveTeamReference(writer, Team);
}

void TIASetTeamUnitMessage::ReadFields(TChunkSaveReader &reader) {
  Unit = LoadUnitReference(reader);
  Team = LoadTeamReference(reader);
}

void TIATakeDamageMessage::WriteFields(TSaveWriter &writer) const {
  SaveUnitReference(writer, Target);
  writer.WriteValue(Amount);
  writer.WriteValue(DamageKind);
  writer.WriteValue<std::uint8_t>(Flag ? 1 : 0);
  TChunkSaveWriter source(writer, kSourceChunkVersion);
  SaveTeamReference(source, SourceTeam);
  SaveDescriptorReference(source, SourceDescriptor);
}

void TIATakeDamageMessage::WriteCrcFields(TSaveWriter &writer) const {
  SaveUnitReference(writer, Target);
  writer.WriteValue(Amount);
  writer.WriteValue(DamageKind);
  writer.WriteValue<std::uint8_t>(Flag ? 1 : 0);
  SaveTeamReference(writer, SourceTeam);
  SaveDescriptorReference(writer, SourceDescriptor);
}

void TIATakeDamageMessage::ReadFields(TChunkSaveReader &reader) {
  Target = LoadUnitReference(reader);
  Amount = reader.ReadValue<float>();
  DamageKind = reader.ReadValue<std::int32_t>();
  Flag = reader.ReadValue<std::uint8_t>() != 0;
  TChunkSaveReader source(reader, kSourceChunkVersion);
  if (source.IsPresent()) {
    SourceTeam = LoadTeamReference(source);
    SourceDescriptor = LoadDescriptorReference(source);
  }
}

void TIAUnloadTransportableFromTransporterWreckMessage::WriteFields(TSaveWriter &writer) const {
  SaveUnitReference(writer, Transportable);
  SaveUnitReference(writer, Transporter);
}

void TIAUnloadTransportableFromTransporterWreckMessage::ReadFields(TChunkSaveReader &reader) {
  Transportable = LoadUnitReference(reader);
  Transporter = LoadUnitReference(reader);
}

void TIACompanyStateMachineEventMessage::WriteFields(TSaveWriter &writer) const {
  SaveUnitReference(writer, Company);
  writer.WriteValue(Value);
}

void TIACompanyStateMachineEventMessage::ReadFields(TChunkSaveReader &reader) {
  Company = LoadUnitReference(reader);
  Value = reader.ReadValue<std::int32_t>();
}

void TIAUnitStateMachineEventMessage::WriteFields(TSaveWriter &writer) const {
  SaveUnitReference(writer, Unit);
  writer.WriteValue(EventCode);
  writer.WriteValue(Value);
  writer.WriteValue(Flag);
}

void TIAUnitStateMachineEventMessage::ReadFields(TChunkSaveReader &reader) {
  Unit = LoadUnitReference(reader);
  EventCode = reader.ReadValue<std::int32_t>();
  Value = reader.ReadValue<std::int32_t>();
  Flag = reader.ReadValue<std::int32_t>();
}

} // namespace Qelvane::IA
