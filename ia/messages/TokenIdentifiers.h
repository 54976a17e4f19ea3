// The kinds of token a token message carries. Each kind is an empty marker type
// THiddenIdentifierFor_<Name> that names its value type and its rank. The rank, fixed by the one
// table below, is the kind's identity: messages sort their tokens by it and the dispatcher hashes
// it, so delivery order never depends on where the program was loaded in memory. Posting or
// filtering a kind with another value type does not compile.
#pragma once

#include "ia/DamageType.h"
#include "ia/ModularUnitId.h"
#include "ia/SupplyType.h"

#include <cstdint>

namespace Qelvane::IA {
class TTeam;
}

namespace Qelvane::IA::Message {

// A token kind's identity: its rank in the table.
using TTokenIdentifier = std::uint32_t;

// Every kind of the system, in rank order. Appending keeps the ranks of the others.
enum ETokenKindRank : TTokenIdentifier {
  TokenRank_ExpLvlChanged_Id = 1,
  TokenRank_FuelChanged_Id,
  TokenRank_MissionTerminated,
  TokenRank_SurrenderedTeam,
  TokenRank_AddToCompany,
  TokenRank_RemoveFromCompany,
  TokenRank_Base_CompanyReadyToDeploy,
  TokenRank_Damages,
  TokenRank_DamagesType,
  TokenRank_Killed,
  TokenRank_LifeChanged_Id,
  TokenRank_StatusChanged_Id,
  TokenRank_Target,
  TokenRank_TargetTeamNumber,
  TokenRank_ShooterTeamNumber,
  TokenRank_TeamNum,
  TokenRank_UniteCible,
  TokenRank_ZoneOwnerChange,
  TokenRank_PreviousZoneOwner,
  TokenRank_Experience_Target,
  TokenRank_Experience_GainAmount,
  TokenRank_Supply_Supplier,
  TokenRank_Supply_Target,
  TokenRank_Supply_Type,
  TokenRank_Supply_Value,
  TokenRank_Supply_SalvoStockIndex,
  TokenRank_LDModifier_Target,
  TokenRank_LDModifier_Type,
  TokenRank_LDModifier_Value,
  TokenRank_Transporter,
  TokenRank_Transportable,
  TokenRank_TransporterCompany,
  TokenRank_TransportableCompany,
  TokenRank_IsUnitLoading,
  TokenRank_IsCompanyLoading,
  TokenRank_ConquestZoneOwnerChange,
  TokenRank_ConquestTeamNum,
};

// The shape of every kind: its value type and its rank.
template <class T, ETokenKindRank Rank> struct TTokenKind {
  using TValue = T;
  static constexpr TTokenIdentifier kIdentifier = Rank;
};

} // namespace Qelvane::IA::Message

#define QEL_TOKEN_KIND(Name, ValueType, Rank)                                                      \
  struct THiddenIdentifierFor_##Name                                                               \
      : ::Qelvane::IA::Message::TTokenKind<ValueType, ::Qelvane::IA::Message::Rank> {}

namespace Qelvane {
QEL_TOKEN_KIND(ExpLvlChanged_Id, IA::TModularUnitId, TokenRank_ExpLvlChanged_Id);
QEL_TOKEN_KIND(FuelChanged_Id, IA::TModularUnitId, TokenRank_FuelChanged_Id);
QEL_TOKEN_KIND(MissionTerminated, int, TokenRank_MissionTerminated);
QEL_TOKEN_KIND(SurrenderedTeam, IA::TTeam *, TokenRank_SurrenderedTeam);
} // namespace Qelvane

namespace Qelvane::IA {
QEL_TOKEN_KIND(AddToCompany, TModularUnitId, TokenRank_AddToCompany);
QEL_TOKEN_KIND(RemoveFromCompany, TModularUnitId, TokenRank_RemoveFromCompany);
QEL_TOKEN_KIND(Base_CompanyReadyToDeploy, TModularUnitId, TokenRank_Base_CompanyReadyToDeploy);
QEL_TOKEN_KIND(Damages, float, TokenRank_Damages);
QEL_TOKEN_KIND(DamagesType, TDamageType::Type, TokenRank_DamagesType);
QEL_TOKEN_KIND(Killed, bool, TokenRank_Killed);
QEL_TOKEN_KIND(LifeChanged_Id, TModularUnitId, TokenRank_LifeChanged_Id);
QEL_TOKEN_KIND(StatusChanged_Id, TModularUnitId, TokenRank_StatusChanged_Id);
QEL_TOKEN_KIND(Target, TModularUnitId, TokenRank_Target);
QEL_TOKEN_KIND(TargetTeamNumber, int, TokenRank_TargetTeamNumber);
QEL_TOKEN_KIND(ShooterTeamNumber, int, TokenRank_ShooterTeamNumber);
QEL_TOKEN_KIND(TeamNum, int, TokenRank_TeamNum);
QEL_TOKEN_KIND(UniteCible, TModularUnitId, TokenRank_UniteCible);
QEL_TOKEN_KIND(ZoneOwnerChange, unsigned int, TokenRank_ZoneOwnerChange);
QEL_TOKEN_KIND(PreviousZoneOwner, int, TokenRank_PreviousZoneOwner);

namespace ExperienceMessage {
QEL_TOKEN_KIND(Experience_Target, TModularUnitId, TokenRank_Experience_Target);
QEL_TOKEN_KIND(Experience_GainAmount, float, TokenRank_Experience_GainAmount);
} // namespace ExperienceMessage

namespace SupplyMessage {
QEL_TOKEN_KIND(Supply_Supplier, TModularUnitId, TokenRank_Supply_Supplier);
QEL_TOKEN_KIND(Supply_Target, TModularUnitId, TokenRank_Supply_Target);
QEL_TOKEN_KIND(Supply_Type, KordaneSupplyUpdater::TSupplyType::Type, TokenRank_Supply_Type);
QEL_TOKEN_KIND(Supply_Value, float, TokenRank_Supply_Value);
QEL_TOKEN_KIND(Supply_SalvoStockIndex, unsigned int, TokenRank_Supply_SalvoStockIndex);
QEL_TOKEN_KIND(LDModifier_Target, TModularUnitId, TokenRank_LDModifier_Target);
QEL_TOKEN_KIND(LDModifier_Type, KordaneSupplyUpdater::TSupplyType::Type, TokenRank_LDModifier_Type);
QEL_TOKEN_KIND(LDModifier_Value, int, TokenRank_LDModifier_Value);
} // namespace SupplyMessage

namespace Transport {
QEL_TOKEN_KIND(Transporter, TModularUnitId, TokenRank_Transporter);
QEL_TOKEN_KIND(Transportable, TModularUnitId, TokenRank_Transportable);
QEL_TOKEN_KIND(TransporterCompany, TModularUnitId, TokenRank_TransporterCompany);
QEL_TOKEN_KIND(TransportableCompany, TModularUnitId, TokenRank_TransportableCompany);
QEL_TOKEN_KIND(IsUnitLoading, bool, TokenRank_IsUnitLoading);
QEL_TOKEN_KIND(IsCompanyLoading, bool, TokenRank_IsCompanyLoading);
} // namespace Transport

namespace ConquestMode {
QEL_TOKEN_KIND(ConquestZoneOwnerChange, int, TokenRank_ConquestZoneOwnerChange);
QEL_TOKEN_KIND(TeamNum, int, TokenRank_ConquestTeamNum);
} // namespace ConquestMode
} // namespace Qelvane::IA

#undef QEL_TOKEN_KIND
