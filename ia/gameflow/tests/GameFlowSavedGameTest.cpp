// The native game flow's saved game: a battle saved at a tick and loaded again goes on exactly as
// the original did; the set-up at its head rebuilds the same sides; damaged saves are refused.
#include "core/files/MemoryStream.h"
#include "core/platform/Thread.h"
#include "core/runtime/ThreadIdentity.h"
#include "ia/GameType.h"
#include "ia/gameflow/NativeGameFlow.h"
#include "ia/gameflow/StateDigest.h"
#include "core/runtime/LittleEndian.h"
#include "ia/save/StreamSaveReader.h"
#include "ia/save/StreamSaveWriter.h"
#include "ia/world/SavedGameService.h"
#include "ia/world/World.h"
#include "network/OperationCallback.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Qelvane::IA {
namespace {

using SavedGameBytes = std::vector<std::uint8_t>;

class SavedGameScope {
public:
  SavedGameScope() { SetSimulationThreadId(Platform::CurrentThreadId()); }
  ~SavedGameScope() {
    SetSimulationThreadId(0);
    SetGameType(0);
  }
};

SavedGameBytes SavedGameOf(const TNativeGameFlow &flow) {
  TMemoryStream stream;
  flow.WriteSavedGame(stream);
  const auto *data = static_cast<const std::uint8_t *>(stream.GetData());
  return SavedGameBytes(data, data + stream.GetSize());
}

std::unique_ptr<TNativeGameFlow> LoadSavedGameBytes(const SavedGameBytes &bytes) {
  TMemoryStream stream;
  stream.Write(bytes.data(), std::uint32_t(bytes.size()));
  stream.SetPosition(0);
  return TNativeGameFlow::LoadSavedGame(stream);
}

std::string SavedGameDigest(const TWorld &world) {
  char text[MD5Digest::kTextLength + 1] = {};
  ComputeStateDigest(world).ToText(text);
  return text;
}

std::vector<std::string> SavedGameRun(TNativeGameFlow &flow, int ticks) {
  std::vector<std::string> trace;
  for (int i = 0; i < ticks; ++i) {
    flow.GetWorld().RandomUnitFloat();
    flow.Tick();
    trace.push_back(SavedGameDigest(flow.GetWorld()));
  }
  return trace;
}

// Keeps the world's saved game as the scripts' save would hand it over.
class SavedGameService final : public TSavedGameService {
public:
  void StartAsyncSave(TOperationCallback *callback, const TQelString<char> &,
                      std::unique_ptr<TMemoryStream> stream, std::int32_t, const TReplayInfoBlock *,
                      std::uint32_t) override {
    const auto *data = static_cast<const std::uint8_t *>(stream->GetData());
    Saved.assign(data, data + stream->GetSize());
    if (callback != nullptr) {
      callback->Execute(0);
    }
  }
  SavedGameBytes Saved;
};

TEST(GameFlowSavedGame, ALoadedBattleGoesOnAsTheSavedOneDid) {
  SavedGameScope scope;
  SavedGameBytes saved;
  std::vector<std::string> original;
  {
    TNativeGameFlow flow(77);
    SavedGameRun(flow, 30);
    flow.GetSide(1).SetPlayerOption(4);
    saved = SavedGameOf(flow);
    SavedGameService service;
    SetSavedGameService(&service);
    flow.GetWorld().SaveGame(nullptr, TQelString<char>("quick"), 0);
    SetSavedGameService(nullptr);
    EXPECT_EQ(service.Saved, saved) << "the world's saved game is the flow's";
    original = SavedGameRun(flow, 20);
  }
  std::unique_ptr<TNativeGameFlow> loaded = LoadSavedGameBytes(saved);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetWorld().GetTimeDeterministe(), 30);
  EXPECT_EQ(loaded->GetSide(1).GetPlayerOption(), 4);
  EXPECT_EQ(loaded->GetWorld().GetCampDuJoueur(), &loaded->GetSide(0));
  EXPECT_EQ(SavedGameOf(*loaded), saved);
  EXPECT_EQ(SavedGameRun(*loaded, 20), original);
}

TEST(GameFlowSavedGame, SetUpsThatDescribeNoBattleAreRefused) {
  struct Case {
    const char *Name;
    void (*Damage)(TGameFlowSetUp &);
  };
  const Case cases[] = {
      {"a role out of range", [](TGameFlowSetUp &s) { s.Sides[1].Role = EGameFlowSideRole(9); }},
      {"a team number twice",
       [](TGameFlowSetUp &s) { s.Sides[1].TeamNumber = s.Sides[0].TeamNumber; }},
      {"a team number beyond 31", [](TGameFlowSetUp &s) { s.Sides[0].TeamNumber = 32; }},
      {"a special role twice",
       [](TGameFlowSetUp &s) { s.Sides[3].Role = EGameFlowSideRole::Surrendered; }},
      {"an id twice", [](TGameFlowSetUp &s) { s.Sides[0].ObjectId = s.Sides[1].ObjectId = 5; }},
      {"a negative id", [](TGameFlowSetUp &s) { s.Sides[2].ObjectId = -3; }},
      {"a special local side", [](TGameFlowSetUp &s) { s.LocalSide = 3; }},
      {"a local side beyond the sides", [](TGameFlowSetUp &s) { s.LocalSide = 6; }},
      {"33 sides", [](TGameFlowSetUp &s) {
         s.Sides.Resize(33);
         for (std::int32_t i = 0; i < 33; ++i) {
           s.Sides[std::uint32_t(i)] = TGameFlowSide{i, 0, EGameFlowSideRole::Player, 0, 0, 0};
         }
       }},
  };
  for (const Case &test : cases) {
    TGameFlowSetUp setUp = TGameFlowSetUp::MakeStandard();
    test.Damage(setUp);
    TMemoryStream stream;
    TStreamSaveWriter writer(stream);
    setUp.Write(writer);
    stream.SetPosition(0);
    TStreamSaveReader reader(stream);
    TGameFlowSetUp read;
    EXPECT_FALSE(read.Read(reader)) << test.Name;
  }
}

// Where the starting units begin: after the set-up and the sides' states.
std::size_t SavedGameUnitsOffset(TNativeGameFlow &flow) {
  TMemoryStream head;
  TStreamSaveWriter writer(head);
  flow.GetSetUp().Write(writer);
  for (const TTeam *side : flow.GetWorld().GetTeamList()) {
    side->FillState(writer);
  }
  return head.GetSize();
}

TEST(GameFlowSavedGame, UnitCountsAndKindsTheBattleCannotHoldAreRefused) {
  SavedGameScope scope;
  SavedGameBytes saved;
  std::size_t offset = 0;
  {
    TNativeGameFlow flow(5);
    EXPECT_EQ(flow.CreateStartingUnits(), 0u) << "no unit kinds loaded";
    SavedGameRun(flow, 2);
    saved = SavedGameOf(flow);
    offset = SavedGameUnitsOffset(flow);
  }
  ASSERT_LT(offset + 4, saved.size());
  ASSERT_EQ(LoadLittleEndian32(saved.data() + offset), 0u) << "a battle without units";
  // -1 units; more than the bytes left; one unit whose kind (the bytes that follow) is not
  // loaded.
  for (std::uint32_t count : {0xFFFFFFFFu, 0x7FFFFFFFu, 1u}) {
    SavedGameBytes damaged = saved;
    StoreLittleEndian32(damaged.data() + offset, count);
    EXPECT_EQ(LoadSavedGameBytes(damaged), nullptr) << count;
  }
  EXPECT_NE(LoadSavedGameBytes(saved), nullptr);
}

TEST(GameFlowSavedGameRobustness, DamagedSavedGamesLoadOrAreRefused) {
  SavedGameScope scope;
  SavedGameBytes saved;
  {
    TNativeGameFlow flow(5);
    SavedGameRun(flow, 3);
    saved = SavedGameOf(flow);
  }
  for (std::size_t length = 0; length < saved.size(); length += 3) {
    EXPECT_EQ(LoadSavedGameBytes(SavedGameBytes(saved.begin(), saved.begin() + length)), nullptr)
        << length;
  }
  SavedGameBytes huge = saved;
  StoreLittleEndian32(huge.data(), 0x7FFFFFFF);
  EXPECT_EQ(LoadSavedGameBytes(huge), nullptr);
  for (std::size_t offset = 0; offset < saved.size(); ++offset) {
    SavedGameBytes damaged = saved;
    damaged[offset] ^= 0x81;
    (void)LoadSavedGameBytes(damaged);
  }
  EXPECT_NE(LoadSavedGameBytes(saved), nullptr);
}

} // namespace
} // namespace Qelvane::IA
