// One command of each of the thirty types with distinct field values (lists of several elements,
// a text), shared by the coding tests and the reader robustness test.
#pragma once

#include "ia/orders/NetworkActionsProduction.h"
#include "ia/orders/NetworkActionsSettlement.h"
#include "ia/orders/NetworkActionsSide.h"
#include "ia/orders/NetworkActionsUnits.h"
#include "network/NetworkPacketWriter.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Qelvane::IA::NetworkActionSamples {

inline TNetworkUnitReferenceList References(std::int32_t first, int count) {
  TNetworkUnitReferenceList list;
  for (int i = 0; i < count; ++i) {
    list.push_back({first + i, 1000 + first + i});
  }
  return list;
}

inline TOrderParams Params(std::int32_t seed) {
  return TOrderParams(1, 0, 1, 0, 1, seed, 1, seed + 1, 1, 1, 0);
}

inline std::vector<std::unique_ptr<TNetworkAction>> MakeAll() {
  std::vector<std::unique_ptr<TNetworkAction>> all;
  {
    auto a = std::make_unique<TNetworkActionSurrender>();
    a->SideId = 7;
    a->Flag = 1;
    all.push_back(std::move(a));
  }
  {
    auto a = std::make_unique<TNetworkActionCommitOptionPlayer>();
    a->SideId = 11;
    a->OptionValue = -5;
    all.push_back(std::move(a));
  }
  {
    auto a = std::make_unique<TNetworkActionStop>();
    a->Units = References(20, 5);
    all.push_back(std::move(a));
  }
  {
    auto a = std::make_unique<TNetworkActionCreateGroup>();
    a->Position = {1.5f, -2.25f, 3.0f};
    a->Units = References(30, 2);
    a->Targets = References(40, 1);
    a->Params = Params(6);
    a->Mode = 2;
    all.push_back(std::move(a));
  }
  {
    auto a = std::make_unique<TNetworkActionGiveOrderStandard>();
    a->Units = {{51, 0}, {52, 0}, {53, 0}};
    a->Targets = {{54, 0}};
    a->Position = {4.0f, 5.0f, -6.5f};
    a->Params = Params(7);
    a->Mode = 1;
    all.push_back(std::move(a));
  }
  {
    auto a = std::make_unique<TNetworkActionChooseBluffCard>();
    a->SideId = 12;
    a->CardIndex = 20;
    a->Flag = 1;
    a->Value = 333;
    all.push_back(std::move(a));
  }
  {
    auto a = std::make_unique<TNetworkActionLaunchFumigene>();
    a->SideId = 13;
    a->Position = {7.0f, 8.0f, 9.0f};
    a->SmokeKind = 3;
    a->Text = TQelStringWide(u"Fum\u00e9e \u4e2d");
    all.push_back(std::move(a));
  }
  {
    auto a = std::make_unique<TNetworkActionCancelFumigene>();
    a->SideId = 14;
    a->SmokeNumber = 42;
    all.push_back(std::move(a));
  }
  {
    auto a = std::make_unique<TNetworkActionSetWaitingFlag>();
    a->Building = {61, 1061};
    a->Waiting = 1;
    all.push_back(std::move(a));
  }
  {
    auto a = std::make_unique<TNetworkActionAnnuleProduction>();
    a->SideId = 15;
    a->ProductionId = 99;
    a->ProductionLine = 22;
    all.push_back(std::move(a));
  }
  {
    auto a = std::make_unique<TNetworkActionChangeProduction>();
    a->SideId = 16;
    a->ProductionIds = {1, 2, 3, 4, 5};
    a->ProductionLines = {0, 22, 7};
    a->First = {{{1.0f, 2.0f, 3.0f}, 4}, {{5.0f, 6.0f, 7.0f}, 0}};
    a->Second = {{{-1.0f, -2.0f, -3.0f}, 2}};
    a->Values = {0.5f, 1.5f};
    a->Unit = {71, 1071};
    all.push_back(std::move(a));
  }
  {
    auto a = std::make_unique<TNetworkActionProductionUnite>();
    a->SideId = 17;
    a->UnitKindId = 1201;
    a->Reservation = 8;
    a->Count = 3;
    a->Placements = {{{10.0f, 11.0f, 12.0f}, 1}};
    a->Flag = 1;
    a->Producer = {81, 1081};
    a->Value = -9;
    a->SecondUnitKindId = 1202;
    a->Values = {100, 200};
    a->PhaseType = 3;
    all.push_back(std::move(a));
  }
  {
    auto a = std::make_unique<TNetworkActionProductionBatiment>();
    a->SideId = 18;
    a->BuildingKindId = 1301;
    a->Reservation = 6;
    a->Position = {13.0f, 14.0f, 15.0f};
    a->Angle = 1.25f;
    a->Unit = {91, 1091};
    a->Flag = 1;
    a->Value = 77;
    all.push_back(std::move(a));
  }
  {
    auto a = std::make_unique<TNetworkActionProductionTechno>();
    a->SideId = 19;
    a->TechnologyId = 1401;
    a->Reservation = 5;
    all.push_back(std::move(a));
  }
  {
    auto a = std::make_unique<TNetworkActionItemFinished>();
    a->ItemValue = 123;
    a->ObjectId = 456;
    all.push_back(std::move(a));
  }
  {
    auto a = std::make_unique<TNetworkActionPlayerReadyDuringDeploiement>();
    a->SideId = 21;
    all.push_back(std::move(a));
  }
  {
    auto a = std::make_unique<TNetworkActionKill>();
    a->Units = References(100, 3);
    a->Reason = 9;
    all.push_back(std::move(a));
  }
  {
    auto a = std::make_unique<TNetworkActionAddMaterial>();
    a->SideId = 22;
    a->Amount = 5000;
    all.push_back(std::move(a));
  }
  {
    auto a = std::make_unique<TNetworkActionSpawnUnit>();
    a->SideId = 23;
    a->UnitKindId = 1501;
    a->Position = {16.0f, 17.0f, 18.0f};
    all.push_back(std::move(a));
  }
  {
    auto a = std::make_unique<TNetworkActionConnectAgglos>();
    a->First = {111, 1111};
    a->Second = {112, 1112};
    all.push_back(std::move(a));
  }
  {
    auto a = std::make_unique<TNetworkActionRegroupAgglos>();
    a->First = {113, 1113};
    a->Second = {114, 1114};
    all.push_back(std::move(a));
  }
  {
    auto a = std::make_unique<TNetworkActionAddBuilding>();
    a->Unit = {115, 1115};
    all.push_back(std::move(a));
  }
  {
    auto a = std::make_unique<TNetworkActionUpgradeAgglo>();
    a->Unit = {116, 1116};
    all.push_back(std::move(a));
  }
  {
    auto a = std::make_unique<TNetworkActionCollectResource>();
    a->First = {117, 1117};
    a->Second = {118, 1118};
    all.push_back(std::move(a));
  }
  {
    auto a = std::make_unique<TNetworkActionOrderArmy>();
    a->SideId = 24;
    a->ArmyOrder = 3;
    a->Position = {19.0f, 20.0f};
    a->Value = 2.5f;
    all.push_back(std::move(a));
  }
  {
    auto a = std::make_unique<TNetworkActionCreateArmy>();
    a->SideId = 25;
    a->Units = {{121, 0}, {122, 0}};
    all.push_back(std::move(a));
  }
  {
    auto a = std::make_unique<TNetworkActionSpawnFormation>();
    a->SideId = 26;
    a->FormationValue = 4;
    a->Position = {21.0f, 22.0f, 23.0f};
    all.push_back(std::move(a));
  }
  {
    auto a = std::make_unique<TNetworkActionDeactivateWeapon>();
    a->UnitId = 131;
    a->Weapons = {{0, 1}, {2, 3}};
    a->Deactivate = 1;
    all.push_back(std::move(a));
  }
  {
    auto a = std::make_unique<TNetworkActionChangeAltitude>();
    a->Units = References(140, 2);
    a->Request = 4;
    all.push_back(std::move(a));
  }
  {
    auto a = std::make_unique<TNetworkActionPlayerReturningDeploiement>();
    a->SideId = 27;
    all.push_back(std::move(a));
  }
  return all;
}

// The command's bytes.
inline std::vector<std::uint8_t> BytesOf(const TNetworkAction &action) {
  Network::TNetworkPacketWriter writer;
  action.Write(writer);
  return std::vector<std::uint8_t>(writer.GetData(), writer.GetData() + writer.GetSize());
}

} // namespace Qelvane::IA::NetworkActionSamples
