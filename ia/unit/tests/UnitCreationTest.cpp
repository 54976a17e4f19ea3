// The unit creation service: core creation under a reserved handle, creation under a new handle,
// a unit made like a model, restoring from saved bytes (and refusing damaged bytes), group
// barycentres, and what a failed creation gives back.
#include "ia/unit/UnitCreation.h"
#include "core/files/MemoryStream.h"
#include "ia/modular/ModularUnitMakers.h"
#include "ia/modular/tests/ModularTestSupport.h"
#include "ia/unit/ModularUnitIdAllocatorBank.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace Qelvane::IA {
namespace {

using namespace ModularTest;

// A module descriptor that keeps the object each new module receives under the "like" tag.
class CreationObjectDescriptor final : public TModuleDescriptor {
public:
  TModuleInstance *CreateInstance(const TModularUnitId &, TModularUnitDynamicParameters &,
                                  TUnitCreationParameters &params) const override {
    Objects.push_back(nullptr);
    params.Get(kCreationTagLikeObject, 3, Objects.back());
    TCreationFloat3 position{{1.0f, 1.0f, 1.0f}};
    params.Get(TUnitCreationParameters::kTagPosition, 3, position);
    Positions.push_back(position);
    return new TModuleInstance(this);
  }
  mutable std::vector<void *> Objects;
  mutable std::vector<TCreationFloat3> Positions;
};

// A side whose spawn hook makes plain units and counts them.
class CreationSide final : public TTeam {
public:
  explicit CreationSide(std::int32_t teamNumber) : TTeam(teamNumber, 1) {}
  TModularUnitInstance *CreateSpawnedUnit(TModularUnitDescriptor *, Vector3, float,
                                          std::int32_t *) override {
    ++Spawned;
    return new TModularUnitInstance(false);
  }
  int Spawned = 0;
};

// A bank of two pages of ten slots for the test, destroyed after it.
class UnitCreationTest : public ::testing::Test {
protected:
  void SetUp() override {
    BankData = NewData<TModularUnitIdAllocatorBankDescriptor>();
    BankData->AllocatorCount = 2;
    BankData->GrowSize = 10;
    Bank = TModularUnitIdAllocatorBank::Create(BankData.Get());
    Kind.Add("A", refptr<TModuleDescriptor>(new RecordingDescriptor("a", Log)));
    Kind.Add("Position", refptr<TModuleDescriptor>(new RecordingDescriptor("p", Log, true)));
  }
  void TearDown() override {
    for (TModularUnitInstance *unit : Made) {
      DestroyCreatedUnit(unit);
    }
    TModularUnitIdAllocatorBank::Destroy();
  }
  // A unit of the kind under a new handle with every option, kept for the teardown.
  TModularUnitInstance *Make(TModularUnitDescriptor &kind, std::int32_t creationKind,
                             TTeam *side = nullptr) {
    TModularUnitDynamicParameters request;
    request.CreationKind = creationKind;
    request.Team = side;
    TUnitCreationParameters params;
    return Keep(CreateUnitWithNewHandle(request, params, kind, kUnitCreationAllOptions));
  }
  TModularUnitInstance *Keep(TModularUnitInstance *unit) {
    if (unit != nullptr) {
      Made.push_back(unit);
    }
    return unit;
  }

  refptr<TModularUnitIdAllocatorBankDescriptor> BankData;
  TModularUnitIdAllocatorBank *Bank = nullptr;
  Strings Log;
  RecordingKind Kind;
  // A second kind whose units the test makes; it outlives them.
  RecordingKind LikeKind;
  std::vector<TModularUnitInstance *> Made;
};

TEST_F(UnitCreationTest, ANewUnitIsRegisteredTakesItsSideAndEntersTheWorld) {
  CreationSide side(4);
  TModularUnitDynamicParameters request;
  request.CreationKind = 1;
  request.Team = &side;
  TUnitCreationParameters params;
  TModularUnitInstance *unit =
      Keep(CreateUnitWithNewHandle(request, params, Kind, kUnitCreationAllOptions));
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->GetId(), TModularUnitId(0u, 0u));
  EXPECT_EQ(Bank->Resolve(unit->GetId()), unit);
  EXPECT_EQ(unit->GetTeamNumber(), 4);
  EXPECT_TRUE(unit->IsInWorld());
  EXPECT_EQ(unit->GetActivationReason(), 2);
  EXPECT_EQ(Log.back(), "add p");

  // Inactive: entered with reason 0. Without the world option: registered, not in the world.
  TModularUnitId handle = Bank->AllocateId(0);
  unit = Keep(CreateUnit(request, params, Kind, handle, kUnitCreationAllOptions, true));
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->GetActivationReason(), 0);
  unit = Keep(CreateUnitWithNewHandle(request, params, Kind, kUnitCreationNetworkable));
  ASSERT_NE(unit, nullptr);
  EXPECT_FALSE(unit->IsInWorld());
  EXPECT_EQ(Bank->GetPage(0).Ids.size(), 3u);
}

TEST_F(UnitCreationTest, AFailedCreationGivesItsHandleBackAndKeepsNoModule) {
  TModularUnitDynamicParameters request;
  request.CreationKind = 21;
  TUnitCreationParameters params;
  TModularUnitId handle = Bank->AllocateId(0);
  EXPECT_EQ(CreateUnit(request, params, Kind, handle, kUnitCreationAllOptions, false), nullptr);
  EXPECT_FALSE(handle.IsValid());
  EXPECT_EQ(Log, (Strings{"make a", "make p", "own a", "own p", "link a of 2", "link p of 2",
                          "detach p", "detach a", "discard p", "discard a"}));
  EXPECT_EQ(Bank->AllocateId(0), TModularUnitId(0u, 0u));
  // A side hook that makes nothing fails the same way.
  request.CreationKind = 3;
  EXPECT_EQ(CreateUnitWithNewHandle(request, params, Kind, kUnitCreationAllOptions), nullptr);
  EXPECT_EQ(Bank->AllocateId(0), TModularUnitId(1u, 0u));
  EXPECT_TRUE(Bank->GetPage(0).Ids.empty());
}

TEST_F(UnitCreationTest, AUnitLikeAModelHasItsKindAndReceivesTheObject) {
  RecordingKind &like = LikeKind;
  auto *objects = new CreationObjectDescriptor();
  like.Add("Object", refptr<TModuleDescriptor>(objects));
  TModularUnitInstance *model = Make(like, 1);
  ASSERT_NE(model, nullptr);

  int object = 0;
  TModularUnitId result(9u, 0u);
  TModularUnitId registration = Bank->AllocateId(0);
  const TModularUnitId made = CreateUnitLike(result, &object, model->GetId(), registration);
  ASSERT_TRUE(made.IsValid());
  EXPECT_EQ(made, result);
  EXPECT_EQ(made, registration);
  TModularUnitInstance *unit = Keep(made.GetUnit());
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->GetDescriptor(), &like);
  EXPECT_TRUE(unit->IsInWorld());
  EXPECT_EQ(unit->GetBaseUnitFlag(), 0);
  ASSERT_EQ(objects->Objects.size(), 2u);
  EXPECT_EQ(objects->Objects[1], &object);
  EXPECT_EQ(objects->Positions[1], TCreationFloat3{});

  // A model that is gone makes nothing and resets the registration handle.
  TModularUnitId gone = Bank->AllocateId(0);
  EXPECT_FALSE(CreateUnitLike(result, &object, TModularUnitId(7u, 0u), gone).IsValid());
  EXPECT_FALSE(result.IsValid());
  EXPECT_FALSE(gone.IsValid());
}

TEST_F(UnitCreationTest, ABaseUnitModelNeedsItsSideInTheWorld) {
  CreationSide side(2);
  TModularUnitInstance *model = Make(Kind, 15, &side);
  ASSERT_NE(model, nullptr);
  ASSERT_EQ(model->GetBaseUnitFlag(), 1);
  // No world to find the side in: the spawn hook has no side to ask, and nothing is made.
  TModularUnitId result;
  TModularUnitId registration = Bank->AllocateId(0);
  EXPECT_FALSE(CreateUnitLike(result, nullptr, model->GetId(), registration).IsValid());
  EXPECT_FALSE(registration.IsValid());
  EXPECT_EQ(side.Spawned, 1);
}

// The kinds' data: a unit of the staged kind and its module creation record.
class UnitRestoreTest : public UnitCreationTest {
protected:
  void SetUp() override {
    UnitCreationTest::SetUp();
    ASSERT_TRUE(Data.Loaded);
    Staged = Data.Named<TModularUnitDescriptor>("StagedKind");
    ASSERT_NE(Staged, nullptr);
    Original = Make(*Staged, 1);
    ASSERT_NE(Original, nullptr);
    Original->GetModuleCreationInfo(Record);
  }

  KindsData Data;
  TModularUnitDescriptor *Staged = nullptr;
  TModularUnitInstance *Original = nullptr;
  TMemoryStream Record;
};

// A side that restores base units at the place it is given.
class CreationRestoringSide final : public TTeam {
public:
  CreationRestoringSide() : TTeam(5, 1) {}
  TModularUnitInstance *CreateUnitFromSave(TModularUnitDescriptor *, std::int32_t savedId,
                                           const Vector3 *position, float heading, std::int32_t,
                                           std::int32_t *) override {
    SavedId = savedId;
    Position = *position;
    Heading = heading;
    return new TModularUnitInstance(false);
  }
  std::int32_t SavedId = 0;
  Vector3 Position{};
  float Heading = 1.0f;
};

TEST_F(UnitRestoreTest, ABaseUnitIsRestoredThroughItsSideAtTheGivenPlace) {
  CreationRestoringSide side;
  TModularUnitInstance *unit =
      Keep(CreateBaseUniteFromSave(*Staged, 12, Record.GetData(), Record.GetSize(), &side,
                                   Vector3{1.0f, 2.0f, 3.0f}, Vector3{1.0f, 0.0f, 0.0f}, Original));
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(side.SavedId, 12);
  EXPECT_EQ(side.Position, (Vector3{1.0f, 2.0f, 3.0f}));
  EXPECT_EQ(side.Heading, 0.0f);
  EXPECT_EQ(unit->GetBaseUnitFlag(), 1);
  EXPECT_EQ(unit->GetModules().size(), 3u);
  EXPECT_EQ(unit->GetId(), TModularUnitId(1u, 1u));
  EXPECT_EQ(Bank->Resolve(unit->GetId()), unit);
  // The restored unit has the original's modules (its record but for the in-world byte: the
  // original is in the world, the restored unit not yet).
  TMemoryStream record;
  unit->GetModuleCreationInfo(record);
  ASSERT_EQ(record.GetSize(), Record.GetSize());
  const auto *restored = static_cast<const std::uint8_t *>(record.GetData());
  const auto *original = static_cast<const std::uint8_t *>(Record.GetData());
  EXPECT_EQ(std::memcmp(restored, original, 4), 0);
  EXPECT_EQ(restored[4], 0);
  EXPECT_EQ(original[4], 1);
  EXPECT_EQ(std::memcmp(restored + 5, original + 5, Record.GetSize() - 5), 0);
}

TEST_F(UnitRestoreTest, WithoutASideOrWithAShortRecordNothingIsKept) {
  EXPECT_EQ(CreateBaseUniteFromSave(*Staged, 12, Record.GetData(), Record.GetSize(), nullptr,
                                    Vector3{}, Vector3{}, nullptr),
            nullptr);
  CreationRestoringSide side;
  EXPECT_EQ(CreateBaseUniteFromSave(*Staged, 12, Record.GetData(), Record.GetSize() - 1, &side,
                                    Vector3{}, Vector3{}, nullptr),
            nullptr);
  EXPECT_EQ(side.SavedId, 0);
  // Both handles went back: the next one is the slot after the original's.
  EXPECT_EQ(Bank->AllocateId(1), TModularUnitId(1u, 1u));
}

TEST_F(UnitCreationTest, ACohortIsMadeByItsSideAtThePositionFacingZero) {
  // A kind without "Position" module: the maker gets the request's place.
  LikeKind.Add("A", refptr<TModuleDescriptor>(new RecordingDescriptor("a", Log)));
  MakingTeam side;
  TModularUnitInstance *cohort = Keep(CreateCohortUnit(&side, LikeKind, Vector3{5.0f, 6.0f, 7.0f}));
  ASSERT_NE(cohort, nullptr);
  EXPECT_EQ(side.Calls, Strings{"maskorr"});
  EXPECT_EQ(side.Position, (Vector3{5.0f, 6.0f, 7.0f}));
  EXPECT_EQ(side.Heading, 0.0f);
  EXPECT_EQ(cohort->GetTeamNumber(), side.GetTeamNumber());
  EXPECT_TRUE(cohort->IsInWorld());
  EXPECT_EQ(Bank->Resolve(cohort->GetId()), cohort);
  EXPECT_EQ(CreateCohortUnit(nullptr, LikeKind, Vector3{}), nullptr);
}

TEST_F(UnitCreationTest, ABarycentreStandsAtTheMeanOfItsUnits) {
  static Vector3 madeAt;
  SetModularUnitMaker(
      EModularUnitMaker::Barycentre,
      [](TModularUnitDescriptor &, TModularUnitDynamicParameters &request, const Vector3 &,
         float) -> TModularUnitInstance * {
        madeAt = Vector3{request.Position[0], request.Position[1], request.Position[2]};
        return new TModularUnitInstance(false);
      });
  evector<TModularUnitId> units;
  for (float x : {0.0f, 6.0f}) {
    TModularUnitInstance *unit = Make(Kind, 1);
    ASSERT_NE(unit, nullptr);
    static_cast<PositionModule *>(unit->FindModule(TModuleNameToken("Position")))->Place =
        Vector3{x, 2.0f * x, 1.0f};
    units.push_back(unit->GetId());
  }
  CreationSide side(3);
  TModularUnitInstance *centre = Keep(CreateUnitBarycentre(Kind, &side, units));
  SetModularUnitMaker(EModularUnitMaker::Barycentre, nullptr);
  ASSERT_NE(centre, nullptr);
  EXPECT_EQ(madeAt, (Vector3{3.0f, 6.0f, 1.0f}));
  EXPECT_EQ(centre->GetTeamNumber(), 3);
  EXPECT_TRUE(centre->IsInWorld());
  EXPECT_EQ(Bank->Resolve(centre->GetId()), centre);
  // No units, or no maker: nothing, and the handle goes back.
  EXPECT_EQ(CreateUnitBarycentre(Kind, &side, evector<TModularUnitId>()), nullptr);
  EXPECT_EQ(CreateUnitBarycentre(Kind, &side, units), nullptr);
  TModularUnitId probe = Bank->AllocateId(0);
  EXPECT_EQ(probe, TModularUnitId(3u, 0u));
}

} // namespace
} // namespace Qelvane::IA
