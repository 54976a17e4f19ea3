#include "application/tasks/Variabilities.h"
#include "application/tasks/tests/TasksTestFixture.h"
#include "core/runtime/NamedCallBackManager.h"
#include "reflection/ndf/NdfName.h"

#include <string>
#include <vector>

namespace Qelvane::TasksTest {
namespace {

using Evaluable::TVariabilities;
using Evaluable::TVariability;

class VariabilitiesTest : public TasksFixture {
protected:
  void SetUp() override {
    TasksFixture::SetUp();
    Levels = new TVariabilities();
  }
  void TearDown() override {
    delete Levels;
    TasksFixture::TearDown();
  }

  std::vector<std::uint32_t> Generations() {
    std::vector<std::uint32_t> out;
    for (std::uint32_t i = 0; i < TVariabilities::LevelCount; ++i) {
      out.push_back(Levels->Get(TVariabilities::ELevel(i))->GetGeneration());
    }
    return out;
  }

  TVariabilities *Levels = nullptr;
};

TEST_F(VariabilitiesTest, ElevenLevelsInOrderWithTheirLevelsFlagsAndCodes) {
  struct Row {
    const char *Name;
    int Level, Flag, Code;
    std::vector<const char *> Dependents;
  };
  const std::vector<Row> rows = {
      {"Constant", 0, 1, 255, {}},
      {"GameMap",
       3,
       1,
       255,
       {"GraphicsDevice", "Frame", "RenderLayer", "Fx", "Pinnable", "Spawner", "Particle"}},
      {"GraphicsDevice",
       7,
       1,
       255,
       {"Frame", "RenderLayer", "Fx", "Pinnable", "Spawner", "Particle"}},
      {"Frame", 10, 1, 255, {"RenderLayer", "Fx", "Pinnable", "Spawner", "Particle"}},
      {"RenderLayer", 15, 1, 255, {"Fx", "Pinnable", "Spawner", "Particle"}},
      {"Fx", 20, 1, 255, {"Pinnable", "Spawner", "Particle"}},
      {"Pinnable", 30, 1, 255, {"Spawner", "Particle"}},
      {"Spawner", 40, 0, 255, {}},
      {"Particle", 80, 0, 255, {}},
      {"Always", 100, 1, 1, {}},
      {"ParticleAlways", 101, 0, 2, {}},
  };
  ASSERT_EQ(rows.size(), TVariabilities::LevelCount);
  for (std::uint32_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].Name);
    const TVariability *level = Levels->Get(TVariabilities::ELevel(i));
    EXPECT_EQ(std::string(level->GetName().c_str()), rows[i].Name);
    EXPECT_EQ(level->GetLevel(), rows[i].Level);
    EXPECT_EQ(level->GetFlag(), rows[i].Flag);
    EXPECT_EQ(level->GetCode(), rows[i].Code);
    EXPECT_EQ(level->GetGeneration(), 1u);
    ASSERT_EQ(level->GetDependentCount(), rows[i].Dependents.size());
    for (std::uint32_t d = 0; d < rows[i].Dependents.size(); ++d) {
      EXPECT_EQ(std::string(level->GetDependent(d)->GetName().c_str()), rows[i].Dependents[d]);
    }
  }
  EXPECT_EQ(Levels->GetDefault(0), nullptr);
  EXPECT_EQ(Levels->GetDefault(1), Levels->Get(TVariabilities::Always));
  EXPECT_EQ(Levels->GetDefault(2), Levels->Get(TVariabilities::ParticleAlways));
}

TEST_F(VariabilitiesTest, BumpMovesTheLevelAndItsDependentsOnly) {
  Levels->Get(TVariabilities::GameMap)->Bump();
  EXPECT_EQ(Generations(), (std::vector<std::uint32_t>{1, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1}));
  for (TVariabilities::ELevel alone :
       {TVariabilities::Constant, TVariabilities::Always, TVariabilities::ParticleAlways}) {
    std::vector<std::uint32_t> expected = Generations();
    ++expected[alone];
    Levels->Get(alone)->Bump();
    EXPECT_EQ(Generations(), expected) << Levels->Get(alone)->GetName().c_str();
  }
  Levels->Get(TVariabilities::Frame)->Bump();
  EXPECT_EQ(Generations(), (std::vector<std::uint32_t>{2, 2, 2, 3, 3, 3, 3, 3, 3, 2, 2}));
}

TEST_F(VariabilitiesTest, NamedCallbackBumpsGraphicsDevice) {
  ASSERT_TRUE(TNamedCallBackManager::GetInstance()->Invoke("IncGraphicsDeviceVariability"));
  EXPECT_EQ(Generations(), (std::vector<std::uint32_t>{1, 1, 2, 2, 2, 2, 2, 2, 2, 1, 1}));
}

TEST_F(VariabilitiesTest, LevelsResolveInTheNdfDatabaseAndLeaveIt) {
  refptr<RTTI::TBaseClass> object;
  ASSERT_TRUE(Database->GetObjectAtPath(TNdfName("Variability/Frame"), object));
  EXPECT_EQ(object.Get(), Levels->Get(TVariabilities::Frame));
  ASSERT_TRUE(Database->GetObjectAtPath(TNdfName("Variability/ParticleAlways"), object));
  EXPECT_EQ(object.Get(), Levels->Get(TVariabilities::ParticleAlways));
  object = nullptr;
  delete Levels;
  Levels = nullptr;
  EXPECT_FALSE(Database->HasNode(TNdfName("Variability/Frame")));
  EXPECT_FALSE(TNamedCallBackManager::GetInstance()->IsRegistered("IncGraphicsDeviceVariability"));
}

} // namespace
} // namespace Qelvane::TasksTest
