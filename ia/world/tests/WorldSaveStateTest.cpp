// The world's save state (its fixed field sequence, a load that puts every field back, the shared
// scope the peers' digests use, damaged saves refused) and the replay information block.
#include "core/files/MemoryStream.h"
#include "ia/Team.h"
#include "core/runtime/LittleEndian.h"
#include "ia/save/CrcSaveWriter.h"
#include "ia/save/SaveStream.h"
#include "ia/settlement/MaskorrMessageDispatcher.h"
#include "ia/settlement/SimulationMessages.h"
#include "ia/world/MatchMakingSession.h"
#include "ia/world/ReplayInfoBlock.h"
#include "ia/world/tests/WorldTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Qelvane::IA {
namespace {

using WorldTest::WorldScope;
using SaveBytes = std::vector<std::uint8_t>;

// Neighbours whose current phase is the one in which command zones can be blocked.
class SaveStateZoneNeighbours final : public TWorldNeighbours {
public:
  std::int32_t GetCurrentGamePhaseType() const override { return 3; }
};

// A service part: a tagged value, refused on load when asked.
class SaveStatePart final : public IWorldStatePart {
public:
  explicit SaveStatePart(std::uint32_t value) : Value(value) {}
  void FillState(TSaveWriter &writer) const override { writer.WriteValue(Value); }
  bool LoadState(TSaveReader &reader) override {
    Value = reader.ReadValue<std::uint32_t>();
    return !Refuse;
  }
  std::uint32_t Value;
  bool Refuse = false;
};

SaveBytes SaveStateBytes(const TWorld &world) {
  TMemoryStream stream;
  world.__getstate__(stream);
  const auto *data = static_cast<const std::uint8_t *>(stream.GetData());
  return SaveBytes(data, data + stream.GetSize());
}

bool SaveStateLoad(TWorld &world, const SaveBytes &bytes) {
  TMemoryStream stream;
  stream.Write(bytes.data(), std::uint32_t(bytes.size()));
  stream.SetPosition(0);
  return world.__setstate__(stream);
}

std::uint32_t SaveStateWord(const SaveBytes &bytes, std::size_t offset) {
  return LoadLittleEndian32(bytes.data() + offset);
}

// The sides of a match, made after the world in one order so that they get the same ids in every
// world built the same way: two players, then the four special sides. Sides outlive the world
// that holds them, so the world goes first.
struct SaveStateSides {
  explicit SaveStateSides(WorldScope &scope) : Scope(scope) {
    Players[0].SetPlayerName("Anna");
    Players[1].SetPlayerName("Boris");
  }
  ~SaveStateSides() { Scope.World.reset(); }
  WorldScope &Scope;
  TTeam Players[2] = {TTeam(1), TTeam(2)};
  TTeam Specials[4] = {TTeam(28), TTeam(29), TTeam(30), TTeam(31)};

  void EnterPlayers(TWorld &world) {
    world.AddCamp(&Players[0]);
    world.AddCamp(&Players[1]);
  }
  void EnterAll(TWorld &world) {
    EnterPlayers(world);
    world.SetCampSurrended(&Specials[0]);
    world.SetCampNeutre(&Specials[1]);
    world.SetCampEnemyWithAll(&Specials[2]);
    world.SetCampAlliedWithAll(&Specials[3]);
    world.SetCampDuJoueur(&Players[1]);
  }
};

// Offsets of a state written with no service parts but the world's own: the random record (24
// bytes), five side references, the game type, the group order managers' count, the groups'
// count, then the world value of step 7.
constexpr std::size_t kSaveStateWorldValueOffset = 24 + 5 * 4 + 4 + 4 + 4;
// The world's alliance table of 32 team numbers, fresh: the count, 32 rows of 32 codes and four
// counters, the mode byte, the live count and 16 empty-entry bytes.
constexpr std::size_t kSaveStateAllianceTableBytes = 4 + 32 * (32 + 4) * 4 + 1 + 4 + 16;
// After it: the special-side count, the services' version, the alliance table, the world
// updater's empty chunk (version and length), then the blocked zones' count and the 8-byte tick
// counter.
constexpr std::size_t kSaveStateZoneCountOffset =
    kSaveStateWorldValueOffset + 4 + 4 + kSaveStateAllianceTableBytes + 4 + 8;

TEST(WorldSaveState, AWorldRightAfterConstructionHoldsZeroAndNoBlockedZones) {
  WorldScope scope;
  const SaveBytes bytes = SaveStateBytes(*scope.World);
  ASSERT_EQ(bytes.size(), kSaveStateZoneCountOffset + 4 + 8);
  EXPECT_EQ(SaveStateWord(bytes, 24 + 5 * 4), 3u) << "the game type";
  EXPECT_EQ(SaveStateWord(bytes, kSaveStateWorldValueOffset), 0u);
  EXPECT_EQ(SaveStateWord(bytes, kSaveStateWorldValueOffset + 8), 3u) << "the services' version";
  EXPECT_EQ(SaveStateWord(bytes, kSaveStateZoneCountOffset), 0u);
}

TEST(WorldSaveState, LoadPutsBackEveryFieldSoTheStateWritesTheSameBytes) {
  SaveBytes saved;
  SaveStatePart managerPart(0xAAAA0001), deckPart(0xAAAA0002), phasePart(0xAAAA0003),
      machinePart(0xAAAA0004);
  auto give = [&](TWorld &world) {
    world.SetStatePart(EWorldStatePart::CommandManager, &managerPart);
    world.SetStatePart(EWorldStatePart::CurrentDeck, &deckPart);
    world.SetStatePart(EWorldStatePart::GamePhaseManager, &phasePart);
    world.SetStatePart(EWorldStatePart::StateMachineService, &machinePart);
  };
  {
    WorldScope scope(std::make_unique<SaveStateZoneNeighbours>());
    TWorld &world = *scope.World;
    SaveStateSides sides(scope);
    sides.EnterAll(world);
    give(world);
    world.SetSeed(987654321);
    (void)world.RandomUnitFloat();
    world.OnTimer();
    world.OnTimer();
    world.SetSavedWorldValue(77);
    world.SetCommandZoneBlockedForTeam_IFP(Vector3{10.0f, 20.0f, 0.0f}, &sides.Players[0]);
    world.SetCommandZoneBlockedForTeam_IFP(Vector3{30.0f, 40.0f, 0.0f}, &sides.Players[1]);
    saved = SaveStateBytes(world);
  }
  managerPart.Value = deckPart.Value = phasePart.Value = machinePart.Value = 0;

  WorldScope scope(std::make_unique<SaveStateZoneNeighbours>());
  TWorld &world = *scope.World;
  SaveStateSides sides(scope);
  sides.EnterPlayers(world);
  give(world);
  ASSERT_TRUE(SaveStateLoad(world, saved));
  EXPECT_EQ(managerPart.Value, 0xAAAA0001u);
  EXPECT_EQ(machinePart.Value, 0xAAAA0004u);
  EXPECT_EQ(world.GetCampNeutre(), &sides.Specials[1]);
  EXPECT_EQ(world.GetCampDuJoueur(), &sides.Players[1]);
  EXPECT_EQ(world.GetSavedWorldValue(), 77);
  EXPECT_EQ(world.GetSavedNewTickCount(), 2u);
  evector<Vector3> blocked;
  world.BlockedCommandZonesOfTeam(2, blocked);
  ASSERT_EQ(blocked.size(), 1u);
  EXPECT_EQ(blocked[0], (Vector3{30.0f, 40.0f, 0.0f}));
  EXPECT_EQ(SaveStateBytes(world), saved);
}

TEST(WorldSaveState, PendingMessagesOfTheSavedKindsTravelWithTheState) {
  SaveBytes saved;
  {
    WorldScope scope;
    auto dispatcher = std::make_unique<TMaskorrMessageDispatcher>();
    SaveStateSides sides(scope);
    sides.EnterAll(*scope.World);
    TIASetTeamUnitMessage change;
    change.Team = &sides.Players[1];
    dispatcher->Post(change, false);
    saved = SaveStateBytes(*scope.World);
  }
  WorldScope scope;
  auto dispatcher = std::make_unique<TMaskorrMessageDispatcher>();
  SaveStateSides sides(scope);
  sides.EnterPlayers(*scope.World);
  ASSERT_TRUE(SaveStateLoad(*scope.World, saved));
  const auto &changes = dispatcher->GetMessages<TIASetTeamUnitMessage>();
  ASSERT_EQ(changes.GetCount(), 1u);
  EXPECT_EQ(changes[0].Team, &sides.Players[1]);
  EXPECT_EQ(SaveStateBytes(*scope.World), saved);
}

TEST(WorldSaveState, SharedScopeLeavesOutWhatBelongsToOnePeer) {
  WorldScope scope;
  TWorld &world = *scope.World;
  SaveStateSides sides(scope);
  sides.EnterAll(world);
  SaveStatePart managerPart(1), deckPart(2);
  world.SetStatePart(EWorldStatePart::CommandManager, &managerPart);
  world.SetStatePart(EWorldStatePart::CurrentDeck, &deckPart);

  TCrcSaveWriter first;
  world.WriteState(first, EWorldStateScope::SharedByPeers);
  // Another local side, command manager and deck: the same digest.
  world.SetCampDuJoueur(&sides.Players[0]);
  managerPart.Value = 5;
  deckPart.Value = 6;
  TCrcSaveWriter second;
  world.WriteState(second, EWorldStateScope::SharedByPeers);
  EXPECT_EQ(first.GetDigest(), second.GetDigest());
  // Shared state changes it.
  world.SetSavedWorldValue(1);
  TCrcSaveWriter third;
  world.WriteState(third, EWorldStateScope::SharedByPeers);
  EXPECT_NE(first.GetDigest(), third.GetDigest());
}

TEST(WorldSaveState, APartThatRefusesItsStateRefusesTheLoad) {
  WorldScope scope;
  SaveStatePart part(9);
  scope.World->SetStatePart(EWorldStatePart::CommandManager, &part);
  const SaveBytes bytes = SaveStateBytes(*scope.World);
  part.Refuse = true;
  EXPECT_FALSE(SaveStateLoad(*scope.World, bytes));
}

TEST(WorldSaveStateRobustness, DamagedStatesAreRefusedWithoutReadingBeyondTheirBytes) {
  WorldScope scope(std::make_unique<SaveStateZoneNeighbours>());
  TWorld &world = *scope.World;
  SaveStateSides sides(scope);
  sides.EnterAll(world);
  world.SetCommandZoneBlockedForTeam_IFP(Vector3{1.0f, 2.0f, 3.0f}, &sides.Players[0]);
  const SaveBytes saved = SaveStateBytes(world);
  for (std::size_t length = 0; length < saved.size(); ++length) {
    EXPECT_FALSE(SaveStateLoad(world, SaveBytes(saved.begin(), saved.begin() + length)))
        << "cut at " << length;
  }
  // Huge and negative counts of special sides and zones.
  const std::size_t specialCount = kSaveStateWorldValueOffset + 4;
  const std::size_t zoneCount = saved.size() - 8 - 16 - 4;
  for (std::size_t offset : {specialCount, zoneCount}) {
    for (std::uint32_t count : {0x7FFFFFFFu, 0x80000000u, 1000u}) {
      SaveBytes damaged = saved;
      StoreLittleEndian32(damaged.data() + offset, count);
      EXPECT_FALSE(SaveStateLoad(world, damaged)) << offset << " " << count;
    }
  }
  // Single bit flips load or are refused; either way the world stays usable.
  for (std::size_t offset = 0; offset < saved.size(); ++offset) {
    SaveBytes damaged = saved;
    damaged[offset] ^= 0x40;
    (void)SaveStateLoad(world, damaged);
  }
  EXPECT_TRUE(SaveStateLoad(world, saved));
}

// A session of the given players, with distinct figures.
class SaveStateSession final : public IMatchMakingSession {
public:
  explicit SaveStateSession(std::uint32_t players) {
    Info.PlayerCount = players | 0x08000000u;
    Info.SessionValue = 0x11111111;
    Info.Setting66 = 0x66;
    Info.Setting65 = 0x65;
    Info.Setting6B = 0x6B;
    Info.Setting6A = 0x6A;
    for (std::uint32_t i = 0; i < players; ++i) {
      Info.Players.push_back(TReplaySessionPlayer{0x0102030405060700ull + i, std::int32_t(100 + i),
                                                  std::int32_t(300 + i)});
    }
  }
  bool ReadReplayInfo(TReplaySessionInfo &info) const override {
    info = Info;
    return Present;
  }
  TReplaySessionInfo Info;
  bool Present = true;
};

TEST(WorldReplayInfo, TwoPlayersFillTheirRecordsAndLeaveTheRestZero) {
  WorldScope scope;
  TWorld &world = *scope.World;
  SaveStateSides sides(scope);
  sides.EnterAll(world);
  world.SetTimeDeterministe(42);
  SaveStateSession session(2);
  world.SaveReplayInfo();
  EXPECT_EQ(world.GetReplayInfo(), nullptr) << "no session: no block";
  world.SetMatchMakingSession(&session);
  world.SaveReplayInfo();
  ASSERT_NE(world.GetReplayInfo(), nullptr);
  const auto &bytes = world.GetReplayInfo()->GetBytes();
  const std::uint32_t head[] = {1336, 0, 2, 0x11111111, 0x66, 0x65, 42, 0x6B, 0x6A};
  for (std::size_t i = 0; i < std::size(head); ++i) {
    EXPECT_EQ(LoadLittleEndian32(bytes.data() + 4 * i), head[i]) << "head word " << i;
  }
  for (std::uint32_t i = 0; i < 2; ++i) {
    const std::uint8_t *record = bytes.data() + 56 + 160 * i;
    EXPECT_EQ(LoadLittleEndian32(record), 0x05060700u + i);
    EXPECT_EQ(LoadLittleEndian32(record + 4), 0x01020304u);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(record + 8)), i == 0 ? "Anna" : "Boris");
    EXPECT_EQ(LoadLittleEndian32(record + 136), 100 + i);
    EXPECT_EQ(LoadLittleEndian32(record + 152), 300 + i);
  }
  for (std::size_t offset = 376; offset < 1336; ++offset) {
    ASSERT_EQ(bytes[offset], 0) << offset;
  }

  // A missing session leaves the block as it was.
  session.Present = false;
  world.SetTimeDeterministe(50);
  world.SaveReplayInfo();
  EXPECT_EQ(LoadLittleEndian32(world.GetReplayInfo()->GetBytes().data() + 24), 42u);
}

TEST(WorldReplayInfo, LongNamesFillTheirRoomUnterminatedAndNinePlayersGiveEightRecords) {
  TReplaySessionInfo session = SaveStateSession(9).Info;
  const std::string fullName(128, 'a');
  const std::string longName(200, 'n');
  const evector<std::string_view> names = {fullName, longName, "c", "d", "e",
                                           "f", "g", "h", "i"};
  TReplayInfoBlock block;
  block.Build(session, names, 7);
  const auto &bytes = block.GetBytes();
  EXPECT_EQ(LoadLittleEndian32(bytes.data() + 8), 8u) << "records the block holds";
  for (std::uint32_t i = 0; i < 2; ++i) {
    const std::uint8_t *name = bytes.data() + 56 + 160 * i + 8;
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(name), 128),
              std::string(128, i == 0 ? 'a' : 'n'));
    EXPECT_EQ(LoadLittleEndian32(name + 128), 100 + i) << "no terminator after the name";
  }
  const std::uint8_t *last = bytes.data() + 56 + 160 * 7;
  EXPECT_EQ(last[8], 'h');
  EXPECT_EQ(LoadLittleEndian32(last + 152), 307u);
}

} // namespace
} // namespace Qelvane::IA
