#include "ia/GameType.h"
#include "ia/data/TunableConstante.h"
#include "ia/placement/ScannerConfiguration.h"
#include "ia/unit/UnitCreationParameters.h"
#include "ia/world/SightTests.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <map>
#include <memory>
#include <vector>

namespace Qelvane::IA {
namespace {

// Units by handle with their configuration, layer, altitude ratio and kind flags; the map and the
// ground answer what the test sets and count the map's calls.
class FakeSight final : public ISightQueries {
public:
  struct Unit {
    std::unique_ptr<TScannerConfiguration> Configuration;
    std::int32_t Layer = 1;
    float Ratio = 0.0f;
    bool AltitudeSight = false;
    bool AirTarget = false;
  };
  const TScannerConfiguration *GetConfiguration(TModularUnitId unit) const override {
    auto found = Units.find(unit.GetHandle());
    return found != Units.end() ? found->second.Configuration.get() : nullptr;
  }
  // Every unit of the fake has a place: the record's layer rules apply.
  bool HasPosition(TModularUnitId) const override { return true; }
  std::int32_t GetLayer(TModularUnitId unit) const override { return Units.at(unit.GetHandle()).Layer; }
  float GetAltitudeRatio(TModularUnitId unit) const override {
    return Units.at(unit.GetHandle()).Ratio;
  }
  bool IsDetectable(TModularUnitId) const override { return true; }
  bool HasViewerAltitudeSight(TModularUnitId unit) const override {
    return Units.at(unit.GetHandle()).AltitudeSight;
  }
  bool HasTargetAirSight(TModularUnitId unit) const override {
    return Units.at(unit.GetHandle()).AirTarget;
  }
  bool MapCanSee(TZoneRunList &, std::int32_t, std::int32_t, const Vector3 &, const Vector3 &,
                 const TSightRecord &) const override {
    ++MapCalls;
    return MapAnswer;
  }
  float MapObstruction(TZoneRunList &, std::int32_t, std::int32_t, const Vector3 &,
                       const Vector3 &, const TSightRecord &) const override {
    ++MapCalls;
    return Obstruction;
  }
  bool GroundRayHit(const Vector3 &, const Vector3 &, Vector3 &hit) const override {
    ++MapCalls;
    hit = GroundHit;
    return HasGroundHit;
  }

  std::map<std::int32_t, Unit> Units;
  bool MapAnswer = false;
  float Obstruction = 0.0f;
  bool HasGroundHit = false;
  Vector3 GroundHit{};
  mutable int MapCalls = 0;
};

struct SightFixture : ::testing::Test {
  SightFixture() {
    Previous = TunableStatics::DistanceMinimumVision;
    TunableStatics::DistanceMinimumVision = 500.0f;
    ISightQueries::Install(&Sight);
    SetGameType(kGameTypeKordane);
  }
  ~SightFixture() override {
    SetGameType(0);
    ISightQueries::Install(nullptr);
    TunableStatics::DistanceMinimumVision = Previous;
  }
  // A unit with vision G, TBA vision H, TBA detection A and identification F.
  TModularUnitId Add(std::int32_t handle, float g, float h, float a, float f, std::int32_t layer = 1) {
    auto descriptor = refptr<TScannerConfigurationDescriptor>(new TScannerConfigurationDescriptor());
    descriptor->PorteeVision = g;
    descriptor->PorteeVisionTBA = h;
    descriptor->DetectionTBA = a;
    descriptor->PorteeIdentification = f;
    Descriptors.push_back(descriptor);
    FakeSight::Unit &unit = Sight.Units[handle];
    unit.Configuration = std::make_unique<TScannerConfiguration>(descriptor.Get());
    TUnitCreationParameters params;
    unit.Configuration->SetOwner(TModularUnitId(handle), 0, params);
    unit.Layer = layer;
    return TModularUnitId(handle);
  }
  TModularUnitId AddBare(std::int32_t handle, std::int32_t layer = 1) {
    Sight.Units[handle].Layer = layer;
    return TModularUnitId(handle);
  }

  float Previous = 0.0f;
  FakeSight Sight;
  std::vector<refptr<TScannerConfigurationDescriptor>> Descriptors;
  TZoneRunList Scratch;
};

TEST(AltitudeEasing, EasesInAndOutBetweenZeroAndOne) {
  const float cases[][2] = {{-0.5f, 0.0f}, {0.0f, 0.0f},   {0.25f, 0.0625f}, {0.5f, 0.5f},
                            {0.75f, 0.9375f}, {1.0f, 1.0f}, {3.0f, 1.0f}};
  for (const auto &c : cases) {
    EXPECT_FLOAT_EQ(AltitudeEasing(c[0]), c[1]) << c[0];
  }
}

TEST_F(SightFixture, RangesComeFromTheConfigurationAndNeverFallBelowTheMinimum) {
  const TModularUnitId bare = AddBare(1);
  const TModularUnitId ground = Add(2, 3000.0f, 4000.0f, 100.0f, 200.0f);
  const TModularUnitId helicopter = Add(3, 3000.0f, 4000.0f, 100.0f, 200.0f, kSightLayerHelicopter);
  const TModularUnitId detector = Add(4, 300.0f, 0.0f, 0.0f, 2500.0f);
  const TModularUnitId blind = Add(5, 100.0f, 0.0f, 0.0f, 0.0f);
  EXPECT_EQ(MaxSightRange(bare), 500.0f);
  EXPECT_EQ(SightRangeAgainst(bare, ground), 500.0f) << "no configuration: the minimum";
  EXPECT_EQ(MaxSightRange(ground), 3000.0f);
  EXPECT_EQ(MaxSightRange(helicopter), 4000.0f) << "a helicopter sees with its TBA range";
  EXPECT_EQ(MaxSightRange(detector), 2500.0f) << "the identification range counts";
  EXPECT_EQ(MaxSightRange(blind), 500.0f);
  EXPECT_EQ(SightRangeAgainst(ground, bare), 3000.0f);
  EXPECT_EQ(SightRangeAgainst(blind, ground), 500.0f);
}

TEST_F(SightFixture, AltitudeBlendsTheViewersRangeAndAirTargetsUseTheDetectionRange) {
  const TModularUnitId viewer = Add(1, 1000.0f, 3000.0f, 2000.0f, 0.0f);
  const TModularUnitId target = AddBare(2);
  Sight.Units[1].AltitudeSight = true;
  Sight.Units[1].Ratio = 0.25f;
  EXPECT_FLOAT_EQ(SightRangeAgainst(viewer, target), 1000.0f + 0.0625f * 2000.0f);
  Sight.Units[1].AltitudeSight = false;
  Sight.Units[2].AirTarget = true;
  Sight.Units[2].Ratio = 0.75f;
  EXPECT_FLOAT_EQ(SightRangeAgainst(viewer, target), 1000.0f + 0.9375f * 1000.0f)
      << "between the smaller and larger of vision and TBA detection";
}

TEST_F(SightFixture, TheLayersSetTheRecordsFlagsAndFactor) {
  constexpr std::uint8_t both = TSightRecord::kGroundFlag | TSightRecord::kObstacleFlag;
  struct Case {
    std::int32_t Viewer, Target;
    std::uint8_t Flags;
    float Factor;
  };
  // The viewer's altitude ratio is 0.25 (factor 0.0625), the target's 0.75 (0.9375).
  const Case cases[] = {
      {3, 1, both, 0.0625f}, {3, 3, both, 1.0f}, {3, 4, 0, 1.0f},   {4, 1, 0, 0.0f},
      {5, 1, both, 0.0f},    {1, 3, both, 0.9375f}, {1, 2, both, 0.0f},
  };
  for (const Case &c : cases) {
    const TModularUnitId viewer = Add(1, 1000.0f, 0.0f, 0.0f, 0.0f, c.Viewer);
    const TModularUnitId target = AddBare(2, c.Target);
    Sight.Units[1].Ratio = 0.25f;
    Sight.Units[2].Ratio = 0.75f;
    const TSightRecord record = MakeSightRecord(viewer, target);
    EXPECT_EQ(record.Flags, c.Flags) << c.Viewer << "/" << c.Target;
    EXPECT_FLOAT_EQ(record.AltitudeFactor, c.Factor) << c.Viewer << "/" << c.Target;
    EXPECT_EQ(record.Range, 1000.0f);
  }
  SetGameType(0);
  const TSightRecord other = MakeSightRecord(TModularUnitId(1), TModularUnitId(2));
  EXPECT_EQ(other.Flags, both) << "outside the tactical game type";
  EXPECT_EQ(other.AltitudeFactor, 0.0f);
}

TEST_F(SightFixture, CanSeeComparesThePlanarDistanceThenAsksTheMapOnlyWithTheObstacleFlag) {
  TSightRecord record;
  record.Range = 1000.0f;
  const Vector3 origin{0.0f, 0.0f, 0.0f};
  Sight.MapAnswer = false;
  EXPECT_TRUE(CanSeeAt(Scratch, 1, 1, origin, Vector3{999.0f, 0.0f, 5000.0f}, record))
      << "a layer-4 record (no flags) compares the planar distance only";
  EXPECT_FALSE(CanSeeAt(Scratch, 1, 1, origin, Vector3{0.0f, 1001.0f, 0.0f}, record));
  EXPECT_EQ(Sight.MapCalls, 0);
  record.Flags = TSightRecord::kObstacleFlag;
  EXPECT_FALSE(CanSeeAt(Scratch, 1, 1, origin, Vector3{999.0f, 0.0f, 0.0f}, record));
  EXPECT_EQ(Sight.MapCalls, 1);
  SetGameType(0);
  EXPECT_TRUE(CanSeeAt(Scratch, 1, 1, origin, Vector3{5000.0f, 0.0f, 0.0f}, record));
}

TEST_F(SightFixture, TheEffectiveRangeIsCutByObstaclesAndTheGround) {
  TSightRecord record;
  record.Range = 3000.0f;
  record.Flags = TSightRecord::kGroundFlag | TSightRecord::kObstacleFlag;
  const Vector3 viewer{0.0f, 0.0f, 10.0f};
  EXPECT_EQ(EffectiveSightRange(Scratch, 1, 1, viewer, viewer, record), 3000.0f);
  EXPECT_EQ(Sight.MapCalls, 0) << "equal positions ask nothing";

  const Vector3 target{2000.0f, 0.0f, 10.0f};
  Sight.Obstruction = 800.0f;
  EXPECT_EQ(EffectiveSightRange(Scratch, 1, 1, viewer, target, record), 2200.0f);
  Sight.HasGroundHit = true;
  Sight.GroundHit = Vector3{0.0f, 1500.0f, 10.0f};
  EXPECT_EQ(EffectiveSightRange(Scratch, 1, 1, viewer, target, record), 1500.0f);
  Sight.Obstruction = 2900.0f;
  EXPECT_EQ(EffectiveSightRange(Scratch, 1, 1, viewer, target, record), 500.0f)
      << "never below the minimum";
  record.Flags = 0;
  EXPECT_EQ(EffectiveSightRange(Scratch, 1, 1, viewer, target, record), 3000.0f);
}

TEST_F(SightFixture, CompaniesSeeNothingOutsideTheTacticalGameType) {
  Add(1, 3000.0f, 0.0f, 0.0f, 0.0f);
  AddBare(2);
  SetGameType(0);
  EXPECT_FALSE(CompanyCanSeeUnit(TModularUnitId(1), TModularUnitId(2)));
  EXPECT_FALSE(CompanyCanSeeCompany(TModularUnitId(1), TModularUnitId(2)));
}

} // namespace
} // namespace Qelvane::IA
