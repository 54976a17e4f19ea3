#include "ia/modules/PositionModule.h"
#include "ia/GameType.h"
#include "ia/modular/ModuleInstance.h"
#include "ia/save/SavedBytes.h"
#include "ia/save/SaveLoadContext.h"
#include "ia/unit/UnitCreationParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace Qelvane::IA {
namespace {

using PositionBytes = std::vector<std::uint8_t>;

// A flat world with a cell index of x / 100 and a zone index of y / 100; records registrations.
class GridWorld final : public IPositionWorldServices {
public:
  float GetGroundHeight(float, float) const override { return Ground; }
  std::int32_t GetHexagonCellAt(float x, float) const override { return std::int32_t(x / 100.0f); }
  std::int32_t GetZoneIndexAt(const Vector3 &p) const override {
    ++ZoneLookups;
    return std::int32_t(p.y / 100.0f);
  }
  void RegisterInGeoDb(TPositionModule &) override { Calls.push_back("geo+"); }
  void UnregisterFromGeoDb(TPositionModule &) override { Calls.push_back("geo-"); }
  void AddToHexagonMap(TPositionModule &) override { Calls.push_back("hex+"); }
  void RemoveFromHexagonMap(TPositionModule &) override { Calls.push_back("hex-"); }
  float Ground = 2.0f;
  mutable int ZoneLookups = 0;
  std::vector<const char *> Calls;
};

class RecordingGfx final : public IPositionGfxInstance {
public:
  explicit RecordingGfx(int *released) : Released(released) {}
  void SetParameters(const Vector4 &, const Vector4 &, float threshold) override {
    Threshold = threshold;
  }
  std::uint16_t SendTransform(const TPositionModule &, std::uint32_t flags) override {
    Flags.push_back(flags);
    return 9;
  }
  void SetVisible(bool visible) override { Visible.push_back(visible); }
  void Release() override {
    ++*Released;
    delete this;
  }
  int *Released;
  float Threshold = 0.0f;
  std::vector<std::uint32_t> Flags;
  std::vector<bool> Visible;
};

struct PositionFixture : ::testing::Test {
  PositionFixture() {
    SetGameType(kGameTypeKordane);
    TPositionModule::SetWorldServices(&World);
    Descriptor->InGeoDb = true;
    Descriptor->AddToHexagonMap = true;
    Descriptor->PorteurMustBeVisible = true;
    Descriptor->MustUpdateZoneIndice = true;
    Descriptor->CampColorTreshold = 0.25f;
    Descriptor->Radius = 12.0f;
    Descriptor->RelativeScanningPosition = Vector3{0.0f, 0.0f, 3.0f};
  }
  ~PositionFixture() override {
    TPositionModule::SetWorldServices(nullptr);
    SetGameType(0);
  }
  GridWorld World;
  refptr<TPositionModuleDescriptor> Descriptor{new TPositionModuleDescriptor};
};

TEST(PositionAngles, AnglesAreKeptInMinusPiExcludedToPi) {
  EXPECT_EQ(TPositionModule::NormalizeAngle(-3.1415927f), 3.1415927f);
  EXPECT_EQ(TPositionModule::NormalizeAngle(7.0f), 7.0f - 6.2831855f);
  EXPECT_EQ(TPositionModule::NormalizeAngle(3.1415927f), 3.1415927f);
  EXPECT_EQ(TPositionModule::NormalizeAngle(-1.0f), -1.0f);
}

TEST_F(PositionFixture, CreationReadsPositionDirectionAndSwitches) {
  TPositionModule module(Descriptor.Get());
  TUnitCreationParameters params;
  params.Set(TPositionModule::kTagPosition, TUnitCreationParameters::kAnyModule,
             TCreationFloat3{{250.0f, 420.0f, 7.0f}});
  params.Set(TPositionModule::kTagRegisterInGeoDb, TUnitCreationParameters::kAnyModule, false);
  module.SetOwner(TModularUnitId(), 0, params);
  EXPECT_EQ(module.GetPosition().x, 250.0f);
  EXPECT_EQ(module.GetPreviousPosition().y, 420.0f);
  EXPECT_EQ(module.GetAngles()[0], 0.0f) << "no direction faces +x";
  EXPECT_EQ(module.GetDirection().x, 1.0f);
  EXPECT_EQ(module.GetAltitudeAboveGround(), 5.0f);
  EXPECT_EQ(module.GetHexagonCell(), 2);
  TModuleActivationContext context{};
  module.OnAddedToWorld(context);
  EXPECT_EQ(World.Calls, (std::vector<const char *>{"hex+"})) << "tag 53 false: no spatial entry";
  EXPECT_EQ(module.GetZoneIndex(), 4);
  module.OnRemovedFromWorld(context);
  EXPECT_EQ(module.GetZoneIndex(), -1);

  TPositionModule facing(Descriptor.Get());
  TUnitCreationParameters north;
  north.Set(TPositionModule::kTagDirection, TUnitCreationParameters::kAnyModule,
            TCreationFloat3{{0.0f, 2.0f, 0.0f}});
  facing.SetOwner(TModularUnitId(), 0, north);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(facing.GetAngles()[i], 3.1415927f / 2.0f);
  }
}

TEST_F(PositionFixture, TurningReachesTheTargetInOneCallAndOnlyTheYawMovesTheDirection) {
  TPositionModule module(Descriptor.Get());
  module.SetAngles(Vector3{-3.0f, 0.0f, 0.0f});
  module.TurnTowards(Vector3{0.0f, 1.0f, 0.0f});
  EXPECT_FLOAT_EQ(module.GetAngles()[0], 3.1415927f / 2.0f);
  EXPECT_NEAR(module.GetDirection().y, 1.0f, 1e-6f);
  module.SetAngle(1, 0.5f);
  EXPECT_NEAR(module.GetDirection().y, 1.0f, 1e-6f);
  EXPECT_EQ(module.GetAngle(1), 0.5f);
  module.SetAngle(0, 7.0f);
  EXPECT_EQ(module.GetAngle(0), 7.0f - 6.2831855f);
  EXPECT_FLOAT_EQ(module.GetDirection().x, std::cos(7.0f - 6.2831855f));
  EXPECT_EQ(module.GetScanningPosition().z, 3.0f);
  EXPECT_EQ(module.GetRadius(), 12.0f);
}

TEST_F(PositionFixture, TheWorldMatrixRotatesByTheYawAndCarriesThePosition) {
  TPositionModule module(Descriptor.Get());
  module.SetPositionAndAngles(Vector3{7.0f, 8.0f, 9.0f}, Vector3{});
  module.SetPositionAndAngles(Vector3{1.0f, 2.0f, 3.0f}, Vector3{3.1415927f / 2.0f, 0.0f, 0.0f});
  const QelMatrix<float, 4, 3> current = module.GetWorldMatrix(0.0f);
  EXPECT_NEAR(current.m[1][0], 1.0f, 1e-6f) << "x turns onto y";
  EXPECT_NEAR(current.m[0][1], -1.0f, 1e-6f);
  EXPECT_EQ(current.m[2][2], 1.0f);
  EXPECT_EQ(current.m[0][3], 1.0f);
  EXPECT_EQ(current.m[2][3], 3.0f);
  const QelMatrix<float, 4, 3> previous = module.GetWorldMatrix(1.0f);
  EXPECT_EQ(previous.m[0][0], 1.0f);
  EXPECT_EQ(previous.m[1][3], 8.0f);
  module.SetAngles(Vector3{0.0f, 3.1415927f / 2.0f, 0.0f});
  EXPECT_NEAR(module.GetWorldMatrix(0.0f).m[2][0], -1.0f, 1e-6f) << "the pitch tips x down";
}

TEST_F(PositionFixture, ZonesFollowTheDescriptorsSwitch) {
  Descriptor->MustUpdateZoneIndice = false;
  TPositionModule module(Descriptor.Get());
  module.SetPosition(Vector3{0.0f, 900.0f, 0.0f});
  EXPECT_EQ(module.GetZoneIndex(), -1);
  EXPECT_EQ(World.ZoneLookups, 0);
  Descriptor->MustUpdateZoneIndice = true;
  module.SetPosition(Vector3{0.0f, 900.0f, 0.0f});
  module.SetPosition(Vector3{0.0f, 900.0f, 0.0f});
  EXPECT_EQ(module.GetZoneIndex(), 9);
  EXPECT_EQ(World.ZoneLookups, 1) << "unchanged positions keep the index";
}

TEST_F(PositionFixture, TheGraphicInstanceGetsItsParametersAndEveryTransform) {
  int released = 0;
  TPositionModule module(Descriptor.Get());
  auto *gfx = new RecordingGfx(&released);
  module.SetGfxInstance(gfx);
  EXPECT_EQ(gfx->Threshold, 0.25f);
  EXPECT_EQ(module.SetPosition(Vector3{1.0f, 2.0f, 3.0f}), 9);
  module.TurnTowards(Vector3{1.0f, 1.0f, 0.0f});
  module.SetPositionWithAltitude(Vector3{}, Vector3{}, 0.0f, false);
  EXPECT_EQ(module.GetZoneCode(), 3);
  EXPECT_EQ(gfx->Flags, (std::vector<std::uint32_t>{0x30001, 0x30001, 0x20001}));
  module.DetachOwner();
  EXPECT_EQ(released, 1);
  EXPECT_EQ(module.GetGfxInstance(), nullptr);
}

PositionBytes SavePosition(TPositionModule &module) {
  const std::string saved =
      SavePhysicalToBytes([&](TPhysicalSaveWriter &writer) { module.FillState(writer, nullptr); });
  return PositionBytes(saved.begin(), saved.end());
}

bool LoadPosition(TPositionModule &module, const PositionBytes &bytes) {
  TPhysicalBytesSaveReader reader(bytes.data(), bytes.size());
  module.LoadState(reader.Get(), nullptr);
  return !reader.Get().HasFailed();
}

TEST_F(PositionFixture, TheSaveHoldsSeventySixBytesAfterTheBaseChunk) {
  TPositionModule module(Descriptor.Get());
  module.SetPositionAndAngles(Vector3{1.0f, 2.0f, 3.0f}, Vector3{0.5f, 0.0f, 0.0f});
  module.SetPositionAndAngles(Vector3{4.0f, 5.0f, 6.0f}, Vector3{1.5f, 0.25f, -0.25f});
  module.SetDisplayStage(3);
  const PositionBytes bytes = SavePosition(module);
  // Version, the module's chunk header, the base's empty chunk, then the payload.
  ASSERT_EQ(bytes.size(), 4u + 8u + 8u + 76u);
  const std::uint8_t *payload = bytes.data() + 20;
  float value;
  std::memcpy(&value, payload + 1, 4);
  EXPECT_EQ(value, 1.0f) << "previous position first";
  std::memcpy(&value, payload + 1 + 12, 4);
  EXPECT_EQ(value, 0.5f) << "then the previous angles";
  std::memcpy(&value, payload + 1 + 24 + 8, 4);
  EXPECT_EQ(value, 6.0f) << "then the position";
  std::int32_t stage;
  std::memcpy(&stage, payload + 72, 4);
  EXPECT_EQ(stage, 3);

  TPositionModule loaded(Descriptor.Get());
  ASSERT_TRUE(LoadPosition(loaded, bytes));
  EXPECT_EQ(loaded.GetAngles()[1], 0.25f);
  EXPECT_EQ(loaded.GetLocalFrame(), module.GetLocalFrame());
  EXPECT_EQ(SavePosition(loaded), bytes);
}

TEST_F(PositionFixture, PositionStateRobustnessCutStatesLeaveTheModuleAsItWas) {
  TPositionModule module(Descriptor.Get());
  module.SetPositionAndAngles(Vector3{4.0f, 5.0f, 6.0f}, Vector3{1.5f, 0.25f, -0.25f});
  const PositionBytes saved = SavePosition(module);
  TPositionModule other(Descriptor.Get());
  const PositionBytes fresh = SavePosition(other);
  for (std::size_t length = 0; length < saved.size(); ++length) {
    EXPECT_FALSE(LoadPosition(other, PositionBytes(saved.begin(), saved.begin() + length)));
    EXPECT_EQ(SavePosition(other), fresh) << length;
  }
}

} // namespace
} // namespace Qelvane::IA
