// Every unit of a battle in the native game flow's saved game: units of the starting armies, of
// the world's creation request, spawned and produced by a side, units kept out of the world, a
// plain modular unit, come back under their ids and handles with what later ticks read of them;
// the loaded battle saves again to the same bytes and goes on tick for tick as the saved one did.
// And each field of a unit's saved state reaches the turn digest.
#include "core/files/MemoryStream.h"
#include "core/platform/Thread.h"
#include "core/runtime/ThreadIdentity.h"
#include "ia/GameType.h"
#include "ia/gameflow/NativeGameFlow.h"
#include "ia/gameflow/StateDigest.h"
#include "ia/gameplay/UniteDescriptor.h"
#include "ia/modular/ModularUnitDescriptor.h"
#include "ia/rules/KordaneUnitNamesDico.h"
#include "ia/settlement/SimulationMessages.h"
#include "ia/unit/BaseUnite.h"
#include "ia/unit/ModularUnitDynamicParameters.h"
#include "ia/unit/ModularUnitIdAllocatorBank.h"
#include "ia/unit/UnitCreation.h"
#include "ia/unit/UnitCreationParameters.h"
#include "ia/unit/UnitStates.h"
#include "ia/unit/tests/UnitTestData.h"
#include "ia/world/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Qelvane::IA {
namespace {

class SavedUnitsNames final : public IUnitNameLists {
public:
  bool HasList(TLocalisationToken) const override { return true; }
  std::uint32_t GetListSize(TLocalisationToken) const override { return 2; }
  TQelString<char16_t> GetListEntry(TLocalisationToken, std::uint32_t index) const override {
    return TQelString<char16_t>(index == 0 ? u"Anselm" : u"Corvo");
  }
};

// The compiled kinds, the simulation thread, the unit names and a bank of the data's two pages.
class SavedUnitsScope {
public:
  SavedUnitsScope()
      : Data({"Simulation", "Gameplay/World", "Gameplay/Constantes", "Gameplay/Units",
              "ModularUnitKinds"}) {
    SetSimulationThreadId(Platform::CurrentThreadId());
    TKordaneUnitNamesDico::SetNameLists(&Names);
    TModularUnitIdAllocatorBank::Create();
  }
  ~SavedUnitsScope() {
    TModularUnitIdAllocatorBank::Destroy();
    TKordaneUnitNamesDico::SetNameLists(nullptr);
    SetSimulationThreadId(0);
    SetGameType(0);
  }
  SavedUnitsScope(const SavedUnitsScope &) = delete;
  SavedUnitsScope &operator=(const SavedUnitsScope &) = delete;

  UnitTest::UnitTestData Data;

private:
  SavedUnitsNames Names;
};

// The compiled tank and squad kinds, and the plain modular kind on the bank's second page.
constexpr std::int32_t kSavedTankKind = 8001;
constexpr std::int32_t kSavedSquadKind = 8002;
constexpr std::uint32_t kSavedPlainKind = 7001;
// Creation kinds of a side's hooks: a unit produced by a factory, a spawned unit.
constexpr std::int32_t kSavedFactoryCreation = TModularUnitDynamicParameters::kKindUnitProduction;
constexpr std::int32_t kSavedSpawnCreation = 15;
// The move order.
constexpr std::int32_t kSavedMoveOrder = 4;

std::string SavedUnitsDigest(const TWorld &world) {
  char text[MD5Digest::kTextLength + 1] = {};
  ComputeStateDigest(world).ToText(text);
  return text;
}

std::vector<std::string> SavedUnitsRun(TNativeGameFlow &flow, int ticks) {
  std::vector<std::string> trace;
  for (int i = 0; i < ticks; ++i) {
    flow.Tick();
    trace.push_back(SavedUnitsDigest(flow.GetWorld()));
  }
  return trace;
}

std::vector<std::uint8_t> SavedUnitsGame(const TNativeGameFlow &flow) {
  TMemoryStream stream;
  flow.WriteSavedGame(stream);
  const auto *data = static_cast<const std::uint8_t *>(stream.GetData());
  return std::vector<std::uint8_t>(data, data + stream.GetSize());
}

std::unique_ptr<TNativeGameFlow> LoadSavedUnitsGame(const std::vector<std::uint8_t> &saved) {
  TMemoryStream stream;
  stream.Write(saved.data(), std::uint32_t(saved.size()));
  stream.SetPosition(0);
  return TNativeGameFlow::LoadSavedGame(stream);
}

// A base unit made through a side's creation hook of that kind and the whole creation sequence.
TBaseUnite *MakeThroughSide(std::int32_t creationKind, std::int32_t kindId, TTeam &side,
                            const Vector3 &position, bool inWorld) {
  TUniteDescriptor *kind = TUniteDescriptor::GetFromIDIfPresent(kindId);
  if (kind == nullptr) {
    return nullptr;
  }
  TModularUnitDynamicParameters request;
  request.CreationKind = creationKind;
  request.Team = &side;
  request.Position[0] = position.x;
  request.Position[1] = position.y;
  request.Position[2] = position.z;
  request.Direction[1] = 1.0f;
  TUnitCreationParameters params;
  auto *unit = dynamic_cast<TBaseUnite *>(
      CreateUnitWithNewHandle(request, params, *kind, kUnitCreationNetworkable));
  if (unit == nullptr) {
    return nullptr;
  }
  unit->InitFlag(kind);
  unit->InitForSave(&side, kind, position, 0.0f, 0.0f, 0.0f, nullptr, &request);
  unit->Init(nullptr, false, &request);
  unit->PostInit(&request);
  unit->CreateStateMachine(&request);
  unit->SetInitDone();
  unit->OnCreationMessage();
  if (inWorld) {
    unit->AddToWorld(TModularUnitInstance::kInitialReason);
  }
  return unit;
}

// The units the call made, in saveable-id order.
std::vector<TModularUnitInstance *> UnitsMadeBy(const std::function<void()> &make) {
  const evector<TModularUnitInstance *> before = GetUnitsInSaveableIdOrder();
  make();
  std::vector<TModularUnitInstance *> made;
  for (TModularUnitInstance *unit : GetUnitsInSaveableIdOrder()) {
    if (!before.Contains(unit)) {
      made.push_back(unit);
    }
  }
  return made;
}

TBaseUnite *SavedUnitById(std::int32_t id) {
  for (TModularUnitInstance *unit : GetUnitsInSaveableIdOrder()) {
    if (unit->GetObjectId() == id) {
      return dynamic_cast<TBaseUnite *>(unit);
    }
  }
  return nullptr;
}

// (saveable id, handle, in world) of every unit, in saveable-id order.
std::vector<std::string> SavedUnitsIdentities() {
  std::vector<std::string> identities;
  for (TModularUnitInstance *unit : GetUnitsInSaveableIdOrder()) {
    identities.push_back(std::to_string(unit->GetObjectId()) + ":" +
                         std::to_string(unit->GetId().GetHandle()) + ":" +
                         std::to_string(unit->IsInWorld()));
  }
  return identities;
}

TEST(GameFlowSavedUnits, EveryUnitComesBackAndTheBattleGoesOnAsTheSavedOneDid) {
  SavedUnitsScope scope;
  ASSERT_TRUE(scope.Data.IsLoaded());
  std::vector<std::uint8_t> saved;
  std::vector<std::string> identities;
  std::vector<std::string> original;
  std::int32_t creditedId = 0;
  std::int32_t waitingId = 0;
  {
    TNativeGameFlow flow(63);
    ASSERT_GT(flow.CreateStartingUnits(), 0u);
    TTeam &first = flow.GetSide(0);
    TTeam &second = flow.GetSide(1);
    std::vector<TModularUnitInstance *> made = UnitsMadeBy([&] {
      TIACreateUniteMessage create;
      create.Descriptor = TUniteDescriptor::GetFromIDIfPresent(kSavedTankKind);
      create.Team = &second;
      create.Position[0] = 400.0f;
      create.Position[1] = 700.0f;
      create.AddToWorld = true;
      flow.GetWorld().GetNeighbours().CreateUnit(create);
      MakeThroughSide(kSavedSpawnCreation, kSavedSquadKind, first, {600.0f, 300.0f, 0.0f}, true);
      MakeThroughSide(kSavedFactoryCreation, kSavedTankKind, second, {900.0f, 900.0f, 0.0f}, true);
      MakeThroughSide(kSavedFactoryCreation, kSavedSquadKind, first, {100.0f, 900.0f, 0.0f}, true);
      // Made but kept out of the world (a unit waiting in a factory or a transport).
      MakeThroughSide(kSavedFactoryCreation, kSavedTankKind, first, {300.0f, 100.0f, 0.0f}, false);
      MakeThroughSide(kSavedSpawnCreation, kSavedSquadKind, second, {800.0f, 100.0f, 0.0f}, false);
      TModularUnitDynamicParameters request;
      request.CreationKind = TModularUnitDynamicParameters::kKindGroupCreation;
      TUnitCreationParameters params;
      CreateUnitWithNewHandle(request, params, *TModularUnitDescriptor::FindById(kSavedPlainKind),
                              kUnitCreationAllOptions);
    });
    ASSERT_EQ(made.size(), 7u);
    SavedUnitsRun(flow, 3);
    // Made after the army: the spawned squad moves, remembers who it hurt and waits to act.
    auto *spawned = dynamic_cast<TBaseUnite *>(made[1]);
    ASSERT_NE(spawned, nullptr);
    spawned->SetCurrentOrder(kSavedMoveOrder, Vector3{1500.0f, 1200.0f, 0.0f}, nullptr,
                             TOrderParams());
    spawned->SetDamageForCamp(&second, 2.5f);
    spawned->SetGroupFollowAdvance(340.0f);
    creditedId = spawned->GetObjectId();
    auto *produced = dynamic_cast<TBaseUnite *>(made[2]);
    ASSERT_NE(produced, nullptr);
    produced->SetCurrentOrder(kSavedMoveOrder, Vector3{200.0f, 200.0f, 0.0f}, nullptr,
                              TOrderParams());
    waitingId = produced->GetObjectId();
    SavedUnitsRun(flow, 4);
    spawned->DelayComportementAuto();
    ASSERT_FALSE(spawned->CanDoComportementAutoNow());
    saved = SavedUnitsGame(flow);
    identities = SavedUnitsIdentities();
    original = SavedUnitsRun(flow, 30);
    for (auto unit = made.rbegin(); unit != made.rend(); ++unit) {
      DestroyCreatedUnit(*unit);
    }
  }
  std::unique_ptr<TNativeGameFlow> loaded = LoadSavedUnitsGame(saved);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(SavedUnitsIdentities(), identities) << "every unit, under its id and handle";
  EXPECT_EQ(SavedUnitsGame(*loaded), saved) << "saved again at once, the battle saves alike";
  TBaseUnite *credited = SavedUnitById(creditedId);
  ASSERT_NE(credited, nullptr);
  EXPECT_EQ(credited->GetDamageForCamp(&loaded->GetSide(1)), 2.5f);
  EXPECT_EQ(credited->GetGroupFollowAdvance(), 340.0f);
  EXPECT_FALSE(credited->CanDoComportementAutoNow());
  ASSERT_NE(SavedUnitById(waitingId), nullptr);
  EXPECT_EQ(SavedUnitsRun(*loaded, 30), original);
}

TEST(GameFlowSavedUnits, SavesWithAHandleTakenOrOnAnotherPageAreRefused) {
  SavedUnitsScope scope;
  ASSERT_TRUE(scope.Data.IsLoaded());
  std::vector<std::uint8_t> saved;
  std::int32_t plainHandle = 0;
  {
    TNativeGameFlow flow(5);
    TModularUnitDynamicParameters request;
    request.CreationKind = TModularUnitDynamicParameters::kKindGroupCreation;
    TUnitCreationParameters params;
    TModularUnitInstance *plain = CreateUnitWithNewHandle(
        request, params, *TModularUnitDescriptor::FindById(kSavedPlainKind),
        kUnitCreationAllOptions);
    ASSERT_NE(plain, nullptr);
    plainHandle = plain->GetId().GetHandle();
    saved = SavedUnitsGame(flow);
    DestroyCreatedUnit(plain);
  }
  // The unit's handle field, found by its value after the kind's id.
  std::size_t at = 0;
  for (std::size_t i = 0; i + 4 <= saved.size(); ++i) {
    std::int32_t value = 0;
    std::memcpy(&value, saved.data() + i, 4);
    if (value == plainHandle) {
      at = i;
    }
  }
  ASSERT_NE(at, 0u);
  {
    // Its slot is taken when the load comes.
    TModularUnitIdAllocatorBank &bank = *TModularUnitIdAllocatorBank::GetInstance();
    ASSERT_TRUE(bank.ReserveId(TModularUnitId(plainHandle)));
    EXPECT_EQ(LoadSavedUnitsGame(saved), nullptr);
    TModularUnitId taken(plainHandle);
    bank.ReleaseId(taken);
  }
  std::vector<std::uint8_t> otherPage = saved;
  const std::int32_t firstPage = TModularUnitId(0u, 0u).GetHandle();
  std::memcpy(otherPage.data() + at, &firstPage, 4);
  EXPECT_EQ(LoadSavedUnitsGame(otherPage), nullptr);
  EXPECT_TRUE(GetUnitsInSaveableIdOrder().empty()) << "a refused load leaves no unit behind";
  EXPECT_NE(LoadSavedUnitsGame(saved), nullptr);
}

// Each field of a unit's saved state, nudged in turn, changes the turn digest.
TEST(GameFlowStateDigest, EachSavedUnitFieldReachesTheDigest) {
  SavedUnitsScope scope;
  ASSERT_TRUE(scope.Data.IsLoaded());
  TNativeGameFlow flow(17);
  ASSERT_GT(flow.CreateStartingUnits(), 1u);
  SavedUnitsRun(flow, 2);
  auto &unit = dynamic_cast<TBaseUnite &>(*flow.GetStartingUnits()[0]);
  auto &other = dynamic_cast<TBaseUnite &>(*flow.GetStartingUnits()[1]);
  TTeam &enemy = flow.GetSide(1);
  struct Nudge {
    const char *Field;
    std::function<void()> Apply;
  };
  const Nudge nudges[] = {
      {"spawn position", [&] { unit.SetSpawnPosition(Vector3{1.0f, 2.0f, 3.0f}); }},
      {"incoming damage",
       [&] {
         ASSERT_NE(unit.GetIncomingDamage(), nullptr);
         unit.GetIncomingDamage()->Set(8, 2.0f);
       }},
      {"group number", [&] { unit.SetGroupNumber(unit.GetGroupNumber() + 1); }},
      {"bonus factor A", [&] { unit.SetSortilegeOn(2, 0.5f); }},
      {"bonus factor B", [&] { unit.SetSortilegeOn(5, 0.75f); }},
      {"bonus factor C", [&] { unit.SetSortilegeOn(6, 1.25f); }},
      {"snap target", [&] { unit.SetSnap(&other); }},
      {"name", [&] { unit.SetName(TQelString<char16_t>(u"Nudged")); }},
      {"status flags", [&] { unit.SetFlags(TFlagSet()); }},
      {"armour kind", [&] { unit.SetBlindage(3, unit.GetBlindage(3) + 1); }},
      {"damage credited per side", [&] { unit.SetDamageForCamp(&enemy, 0.125f); }},
      {"group-follow request", [&] { unit.SetGroupFollowFlag(!unit.GetGroupFollowFlag()); }},
      {"group-follow advance", [&] { unit.SetGroupFollowAdvance(1.0f); }},
      {"orientation management", [&] { unit.ConnectGestionOrientation(); }},
      {"temporary mark", [&] { unit.MarkTemporarily(); }},
      {"automatic behaviour wait", [&] { unit.DelayComportementAuto(); }},
  };
  for (const Nudge &nudge : nudges) {
    const std::string before = SavedUnitsDigest(flow.GetWorld());
    nudge.Apply();
    EXPECT_NE(SavedUnitsDigest(flow.GetWorld()), before) << nudge.Field;
  }
}

} // namespace
} // namespace Qelvane::IA
