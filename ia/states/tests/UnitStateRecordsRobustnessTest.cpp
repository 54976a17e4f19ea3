#include "core/files/MemoryStream.h"
#include "ia/states/StateMachineModule.h"
#include "ia/states/UnitStateId.h"
#include "ia/states/UniteStateKordaneStand.h"
#include "ia/states/tests/RecordingUnitStateServices.h"
#include "ia/states/tests/StateMachineTestSupport.h"
#include "ia/unit/OrderType.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace Qelvane::IA::StateMachineTest {
namespace {

class UnitStateRecordsRobustness : public StateMachineWorld {
protected:
  void SetUp() override {
    StateMachineWorld::SetUp();
    Services = std::make_unique<RecordingUnitStateServices>();
  }
  void TearDown() override {
    StateMachineWorld::TearDown();
    Services.reset();
  }
  // The stream form of a unit's stack under an order of the kind.
  std::vector<std::uint8_t> SavedStack(std::int32_t order, bool inGroup) {
    Services->InGroup = inGroup;
    TStateMachineModule &machine = MakeMachine();
    machine.PushNewState(UnitStateId::Stand)->OnEnter();
    UnitOf(machine).SetCurrentOrder(order, Vector3{10.0f, 20.0f, 0.0f}, nullptr, TOrderParams(), 1);
    TMemoryStream stream;
    machine.FillState(stream);
    const auto *data = static_cast<const std::uint8_t *>(stream.GetData());
    return std::vector<std::uint8_t>(data, data + stream.GetSize());
  }
  // Loads the bytes into a fresh module; answers whether it took them.
  bool Load(const std::vector<std::uint8_t> &bytes) {
    TStateMachineModule &machine = MakeMachine();
    TMemoryStream stream;
    stream.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    stream.SetPosition(0);
    const bool loaded = machine.LoadStack(stream);
    if (loaded) {
      machine.AfterLoadStates();
    }
    return loaded;
  }

  std::unique_ptr<RecordingUnitStateServices> Services;
};

TEST_F(UnitStateRecordsRobustness, CutAndMutatedStacksLoadOrFailCleanly) {
  const std::vector<std::uint8_t> stacks[] = {
      SavedStack(TOrderType::Move, false),
      SavedStack(TOrderType::FollowFormation, true),
      SavedStack(TOrderType::MoveAndAttack, true),
      SavedStack(TOrderType::StandBy, false),
  };
  for (const std::vector<std::uint8_t> &saved : stacks) {
    ASSERT_TRUE(Load(saved)) << "the whole stack loads";
    for (std::size_t cut = 0; cut < saved.size(); ++cut) {
      SCOPED_TRACE(cut);
      const std::vector<std::uint8_t> shorter(saved.begin(), saved.begin() + cut);
      EXPECT_FALSE(Load(shorter)) << "a stack cut short fails the load";
    }
    // Every byte flipped in turn: the load either takes the bytes or fails, never reads past them.
    for (std::size_t at = 0; at < saved.size(); ++at) {
      std::vector<std::uint8_t> mutated = saved;
      mutated[at] ^= 0xA5;
      Load(mutated);
    }
  }
}

} // namespace
} // namespace Qelvane::IA::StateMachineTest
