// The records of the typed simulation messages. Every record begins with Type, the token of its
// kind's name; unit references are handles (-1 for none). Concerns(unit) is the test by which the
// messages about a dead unit are removed; kinds that name no unit never match. The five kinds kept
// in saved games have five save forms over one field sequence: chunk and physical writers and
// readers, and the checksum form, which writes nested fields inline into the same digest.
#pragma once

#include "core/memory/KillablePtr.h"
#include "ia/ModularUnitId.h"
#include "ia/settlement/MessageTypeNames.h"

#include <cstdint>

namespace Qelvane::IA {

class TTeam;
class TModularUnitDescriptor;
class TModularUnitInstance;
class TSaveWriter;
class TChunkSaveWriter;
class TChunkSaveReader;
class TPhysicalSaveWriter;
class TPhysicalSaveReader;
class TCrcSaveWriter;

template <EMessageTypeName Kind> struct TTypedMessage {
  static constexpr EMessageTypeName kKind = Kind;
  static const TMessageTypeName &GetTypeName() { return GetMessageTypeName(Kind); }
  TMessageTypeName Type = GetTypeName();
};

// The five save forms of a saved kind, over its WriteFields and ReadFields.
template <class M> struct TSavedMessageForms {
  // A chunk under the physical writer holding the fields.
  void FillState(TPhysicalSaveWriter &writer) const;
  // The fields from the first chunk of the physical reader.
  void LoadState(TPhysicalSaveReader &reader);
  // A nested chunk (version inherited) holding the fields.
  void FillState(TChunkSaveWriter &writer) const;
  // The fields from the next chunk of the reader.
  void LoadState(TChunkSaveReader &reader);
  // The fields, with nested ones inline, into the digest.
  void FillCrcState(TCrcSaveWriter &writer) const;
};

struct TIATransfertCompanyUnitMessage : TTypedMessage<EMessageTypeName::TransfertCompanyUnitMessage> {
  TModularUnitId SourceCompany;
  TModularUnitId TargetCompany;
  TModularUnitId Unit;
  bool Flag0 = false;
  bool Flag1 = false;
  bool Flag2 = false;
  bool Flag3 = false;
  bool Concerns(TModularUnitId u) const {
    return u == TargetCompany || u == SourceCompany || u == Unit;
  }
};

struct TIASetTeamUnitMessage : TTypedMessage<EMessageTypeName::SetTeamUnitMessage>,
                               TSavedMessageForms<TIASetTeamUnitMessage> {
  TModularUnitId Unit;
  TTeam *Team = nullptr;
  bool Concerns(TModularUnitId u) const { return u == Unit; }
  void WriteFields(TSaveWriter &writer) const;
  void WriteCrcFields(TSaveWriter &writer) const { WriteFields(writer); }
  void ReadFields(TChunkSaveReader &reader);
};

struct TIASetTeamUnitMessageInVictoryPointWorld
    : TTypedMessage<EMessageTypeName::SetTeamUnitMessageInVictoryPointWorld> {
  TModularUnitId Unit;
  TTeam *Team = nullptr;
  bool Concerns(TModularUnitId u) const { return u == Unit; }
};

struct TIATakeDamageMessage : TTypedMessage<EMessageTypeName::TakeDamageMessage>,
                              TSavedMessageForms<TIATakeDamageMessage> {
  // The version of the nested chunk that holds the damage source.
  static constexpr std::uint32_t kSourceChunkVersion = 2;
  TModularUnitId Target;
  float Amount = 0.0f;
  std::int32_t DamageKind = 0;
  bool Flag = false;
  TTeam *SourceTeam = nullptr;
  TModularUnitDescriptor *SourceDescriptor = nullptr;
  bool Concerns(TModularUnitId u) const { return u == Target; }
  void WriteFields(TSaveWriter &writer) const;
  void WriteCrcFields(TSaveWriter &writer) const;
  void ReadFields(TChunkSaveReader &reader);
};

struct TIAUnloadTransportableFromTransporterWreckMessage
    : TTypedMessage<EMessageTypeName::UnloadTransportableFromTransporterWreckMessage>,
      TSavedMessageForms<TIAUnloadTransportableFromTransporterWreckMessage> {
  TModularUnitId Transportable;
  TModularUnitId Transporter;
  bool Concerns(TModularUnitId u) const { return u == Transportable || u == Transporter; }
  void WriteFields(TSaveWriter &writer) const;
  void WriteCrcFields(TSaveWriter &writer) const { WriteFields(writer); }
  void ReadFields(TChunkSaveReader &reader);
};

struct TIACompanyStateMachineEventMessage
    : TTypedMessage<EMessageTypeName::CompanyStateMachineEventMessage>,
      TSavedMessageForms<TIACompanyStateMachineEventMessage> {
  TModularUnitId Company;
  std::int32_t Value = 0;
  bool Concerns(TModularUnitId u) const { return u == Company; }
  void WriteFields(TSaveWriter &writer) const;
  void WriteCrcFields(TSaveWriter &writer) const { WriteFields(writer); }
  void ReadFields(TChunkSaveReader &reader);
};

struct TIAUnitStateMachineEventMessage
    : TTypedMessage<EMessageTypeName::UnitStateMachineEventMessage>,
      TSavedMessageForms<TIAUnitStateMachineEventMessage> {
  TModularUnitId Unit;
  std::int32_t EventCode = 0;
  std::int32_t Value = 0;
  std::int32_t Flag = 0;
  bool Concerns(TModularUnitId u) const { return u == Unit; }
  void WriteFields(TSaveWriter &writer) const;
  void WriteCrcFields(TSaveWriter &writer) const { WriteFields(writer); }
  void ReadFields(TChunkSaveReader &reader);
};

struct TIAGroupableLeaveGroupMessage
    : TTypedMessage<EMessageTypeName::GroupableLeaveGroupMessage> {
  TModularUnitId Group;
  TModularUnitId Unit;
  std::int32_t Value = 0;
  bool Concerns(TModularUnitId u) const { return u == Group || u == Unit; }
};

// Order changes never concern a dying unit: the state machines need them whoever died.
struct TIAStateMachineUnitOrderChangedMessage
    : TTypedMessage<EMessageTypeName::StateMachineUnitOrderChangedMessage> {
  TModularUnitId Company;
  TModularUnitId Unit;
  std::int32_t OrderType = 0;
  bool Concerns(TModularUnitId) const { return false; }
};

struct TIAStateMachineCompanyOrderChangedMessage
    : TTypedMessage<EMessageTypeName::StateMachineCompanyOrderChangedMessage> {
  TModularUnitId Company;
  std::int32_t OrderType = 0;
  bool Concerns(TModularUnitId) const { return false; }
};

// The unit-and-company kinds of the fuel and attack states.
template <EMessageTypeName Kind> struct TUnitCompanyMessage : TTypedMessage<Kind> {
  TModularUnitId Unit;
  TModularUnitId Company;
  bool Concerns(TModularUnitId u) const { return u == Unit || u == Company; }
};
struct TIAOutOfFuelMessage : TUnitCompanyMessage<EMessageTypeName::OutOfFuelMessage> {};
struct TIARestoreFuelMessage : TUnitCompanyMessage<EMessageTypeName::RestoreFuelMessage> {};
struct TIACannotAttackTarget : TUnitCompanyMessage<EMessageTypeName::CannotAttackTarget> {};

struct TIACompanyRoutMessage : TTypedMessage<EMessageTypeName::CompanyRoutMessage> {
  // Event codes: the rout state became set, became clear.
  static constexpr std::int32_t kRoutSet = 23;
  static constexpr std::int32_t kRoutCleared = 24;
  TModularUnitId Company;
  std::int32_t EventCode = 0;
  bool Concerns(TModularUnitId u) const { return u == Company; }
};

// A unit to create at the end of the tick, under a handle taken when the request was made.
struct TIACreateUniteMessage : TTypedMessage<EMessageTypeName::CreateUniteMessage> {
  TModularUnitId Unit;
  const TModularUnitDescriptor *Descriptor = nullptr;
  TTeam *Team = nullptr;
  float Position[3] = {0.0f, 0.0f, 0.0f};
  // Put the new unit into the world at once, with the world's unit-added notification.
  bool AddToWorld = false;
  bool Concerns(TModularUnitId u) const { return u == Unit; }
};

struct TIAAddUnitToWorldMessage : TTypedMessage<EMessageTypeName::AddUnitToWorldMessage> {
  TModularUnitId Unit;
  std::int32_t Mode = 0;
  bool Concerns(TModularUnitId u) const { return u == Unit; }
};

struct TIARemoveUnitFromWorldMessage
    : TTypedMessage<EMessageTypeName::RemoveUnitFromWorldMessage> {
  TModularUnitId Unit;
  std::int32_t Mode = 0;
  bool Concerns(TModularUnitId u) const { return u == Unit; }
};

// True when the unit object's handle is the unit (a null object concerns nothing).
bool UnitObjectIs(const TModularUnitInstance *object, TModularUnitId unit);

struct TIAKillGameplayMessage : TTypedMessage<EMessageTypeName::KillGameplayMessage> {
  // The reason of a unit that stands out of fuel; 0 for ordinary kills.
  static constexpr std::int32_t kReasonOutOfFuel = 10;
  TModularUnitInstance *UnitObject = nullptr;
  TModularUnitId Unit;
  std::int32_t Reason = 0;
  bool Concerns(TModularUnitId u) const { return u == Unit || UnitObjectIs(UnitObject, u); }
};

struct TIAKillLogicMessage : TTypedMessage<EMessageTypeName::KillLogicMessage> {
  TModularUnitId Unit;
  TModularUnitInstance *UnitObject = nullptr;
  bool Concerns(TModularUnitId u) const { return u == Unit || UnitObjectIs(UnitObject, u); }
};

struct TIALoadCompanyToTransportCompanyMessage
    : TTypedMessage<EMessageTypeName::LoadCompanyToTransportCompanyMessage> {
  TModularUnitId BoardingCompany;
  TModularUnitId TransportingCompany;
  bool Concerns(TModularUnitId u) const { return u == BoardingCompany || u == TransportingCompany; }
};

// Cohort actions hold references that their killables clear; they never name a dying unit.
struct TIACohortActionMessage : TTypedMessage<EMessageTypeName::CohortActionMessage> {
  std::int32_t Action = 0;
  TKillablePtr<TKillable> First;
  TKillablePtr<TKillable> Second;
  std::int32_t Value = 0;
  bool Concerns(TModularUnitId) const { return false; }
};

struct TIAUpdateFamineMessage : TTypedMessage<EMessageTypeName::UpdateFamineMessage> {
  TModularUnitId Unit;
  bool Famine = false;
  bool Concerns(TModularUnitId) const { return false; }
};

struct TIAStockModificationMessage
    : TTypedMessage<EMessageTypeName::StockModificationMessage> {
  // The operation of a settlement's consumption.
  static constexpr std::int32_t kConsumption = 4;
  TModularUnitId Unit;
  std::int32_t Operation = 0;
  float Amount = 0.0f;
  std::int32_t Flag = 0;
  bool Concerns(TModularUnitId) const { return false; }
};

} // namespace Qelvane::IA
