// simrun's command line: every option, their defaults, and the values it refuses.
#include "tools/simrun/SimrunOptions.h"

#include <gtest/gtest.h>

namespace Qelvane::Simrun {
namespace {

TEST(SimrunOptions, ReadsEveryOption) {
  TSimrunOptions options;
  std::string error;
  ASSERT_TRUE(
      ParseSimrunOptions({"--ticks", "20", "--seed", "123456789012", "--dt", "jitter:7", "--repeat",
                          "2", "--alloc-perturb", "--pack", "a/b.dat", "--units", "30"},
                         options, error))
      << error;
  EXPECT_EQ(options.Ticks, 20u);
  EXPECT_EQ(options.Seed, 123456789012u);
  EXPECT_EQ(options.Frames, TSimrunOptions::EFrames::Jitter);
  EXPECT_EQ(options.JitterSeed, 7u);
  EXPECT_EQ(options.Repeat, 2u);
  EXPECT_TRUE(options.AllocPerturb);
  EXPECT_EQ(options.Pack, "a/b.dat");
  EXPECT_EQ(options.Units, 30u);
  EXPECT_EQ(options.ScanThreads, -1);
  ASSERT_TRUE(ParseSimrunOptions({"--scan-threads", "8"}, options, error));
  EXPECT_EQ(options.ScanThreads, 8);
  for (const char *refused : {"-1", "17", "x"}) {
    EXPECT_FALSE(ParseSimrunOptions({"--scan-threads", refused}, options, error)) << refused;
  }
  ASSERT_TRUE(ParseSimrunOptions({"--dt", "fixed:0.05"}, options, error));
  EXPECT_EQ(options.Frames, TSimrunOptions::EFrames::Fixed);
  EXPECT_EQ(options.FrameSeconds, 0.05f);
}

TEST(SimrunOptions, ReadsTheCommandFlowOptions) {
  TSimrunOptions options;
  std::string error;
  EXPECT_EQ(options.Delay, -1);
  EXPECT_EQ(options.Peers, 1u);
  EXPECT_EQ(options.InjectFault, -1);
  ASSERT_TRUE(
      ParseSimrunOptions({"--record", "a.rep", "--delay", "4", "--peers", "2", "--peer-trace",
                          "b.out", "--inject-fault", "500", "--commands", "7"},
                         options, error))
      << error;
  EXPECT_EQ(options.Record, "a.rep");
  EXPECT_EQ(options.Delay, 4);
  EXPECT_EQ(options.Peers, 2u);
  EXPECT_EQ(options.PeerTrace, "b.out");
  EXPECT_EQ(options.InjectFault, 500);
  EXPECT_EQ(options.CommandsEvery, 7u);
  TSimrunOptions replay;
  ASSERT_TRUE(ParseSimrunOptions({"--replay", "a.rep"}, replay, error));
  EXPECT_EQ(replay.Replay, "a.rep");
  TSimrunOptions saved;
  ASSERT_TRUE(ParseSimrunOptions(
      {"--save-at", "1500:x/game.sav", "--load", "y.sav", "--save-at", "20:b:c.sav"}, saved, error));
  ASSERT_EQ(saved.Saves.size(), 2u);
  EXPECT_EQ(saved.Saves[0].Tick, 1500);
  EXPECT_EQ(saved.Saves[0].File, "x/game.sav");
  EXPECT_EQ(saved.Saves[1].Tick, 20);
  EXPECT_EQ(saved.Saves[1].File, "b:c.sav");
  EXPECT_EQ(saved.Load, "y.sav");
  TSimrunOptions mapped;
  ASSERT_TRUE(ParseSimrunOptions({"--map", "maps/testflat", "--paths", "200"}, mapped, error));
  EXPECT_EQ(mapped.Map, "maps/testflat");
  EXPECT_EQ(mapped.MapData, "Maps/TestFlat");
  ASSERT_TRUE(ParseSimrunOptions({"--map-data", "Maps/TestRoads"}, mapped, error));
  EXPECT_EQ(mapped.MapData, "Maps/TestRoads");
  EXPECT_EQ(mapped.Paths, 200u);
}

TEST(SimrunOptions, BattleCommandsBringTheArmies) {
  struct Case {
    std::vector<std::string> Arguments;
    std::int32_t KillAt, KillSide, SurrenderAt, SurrenderSide;
  } cases[] = {
      {{"--armies"}, -1, -1, -1, -1},
      {{"--kill", "100:1"}, 100, 1, -1, -1},
      {{"--surrender", "0:0"}, -1, -1, 0, 0},
  };
  for (const Case &c : cases) {
    TSimrunOptions options;
    std::string error;
    ASSERT_TRUE(ParseSimrunOptions(c.Arguments, options, error)) << c.Arguments[0] << error;
    EXPECT_TRUE(options.Armies) << c.Arguments[0];
    EXPECT_EQ(options.KillAt, c.KillAt) << c.Arguments[0];
    EXPECT_EQ(options.KillSide, c.KillSide) << c.Arguments[0];
    EXPECT_EQ(options.SurrenderAt, c.SurrenderAt) << c.Arguments[0];
    EXPECT_EQ(options.SurrenderSide, c.SurrenderSide) << c.Arguments[0];
  }
  TSimrunOptions plain;
  EXPECT_FALSE(plain.Armies);
}

TEST(SimrunOptions, ScriptedOrdersKeepTheirOrderAndBringTheArmies) {
  TSimrunOptions options;
  std::string error;
  ASSERT_TRUE(ParseSimrunOptions({"--order", "10:0:4:30000.5:-10000", "--order",
                                  "200:3:10:0:0:010001", "--watch", "3"},
                                 options, error))
      << error;
  EXPECT_TRUE(options.Armies);
  EXPECT_EQ(options.WatchUnits, std::vector<std::int32_t>{3});
  EXPECT_EQ(options.WatchEvery, 0u);
  // The bounds themselves are taken.
  TSimrunOptions widest;
  ASSERT_TRUE(ParseSimrunOptions({"--watch-every", "25", "--ticks", "1000000", "--order",
                                  "10:0:29:0:0"},
                                 widest, error))
      << error;
  EXPECT_EQ(widest.WatchEvery, 25u);
  EXPECT_EQ(widest.Ticks, 1000000u);
  ASSERT_EQ(options.Orders.size(), 2u);
  const TSimrunOrder &move = options.Orders[0];
  EXPECT_EQ(move.Tick, 10);
  EXPECT_EQ(move.Unit, 0u);
  EXPECT_EQ(move.Kind, 4);
  EXPECT_EQ(move.X, 30000.5f);
  EXPECT_EQ(move.Y, -10000.0f);
  EXPECT_FALSE(move.HasBytes);
  const TSimrunOrder &stop = options.Orders[1];
  EXPECT_EQ(stop.Tick, 200);
  EXPECT_EQ(stop.Unit, 3u);
  EXPECT_EQ(stop.Kind, 10);
  ASSERT_TRUE(stop.HasBytes);
  const std::uint8_t bytes[6] = {0, 1, 0, 0, 0, 1};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(stop.Bytes[i], bytes[i]) << i;
  }
}

TEST(SimrunOptions, GroupOrdersNameSeveralUnitsAndArmiesTheirKinds) {
  TSimrunOptions options;
  std::string error;
  ASSERT_TRUE(ParseSimrunOptions({"--group-order", "10:0,2,1:4:30000:10000:001", "--army",
                                  "0:8001,8001,8001", "--watch", "0,1,2"},
                                 options, error))
      << error;
  EXPECT_TRUE(options.Armies);
  EXPECT_EQ(options.WatchUnits, (std::vector<std::int32_t>{0, 1, 2}));
  ASSERT_EQ(options.Orders.size(), 1u);
  const TSimrunOrder &move = options.Orders[0];
  EXPECT_EQ(move.Tick, 10);
  EXPECT_EQ(move.Units, (std::vector<std::uint32_t>{0, 2, 1}));
  EXPECT_EQ(move.Kind, 4);
  EXPECT_EQ(move.X, 30000.0f);
  ASSERT_TRUE(move.HasBytes);
  EXPECT_EQ(move.Bytes[2], 1);
  ASSERT_EQ(options.SideArmies.size(), 1u);
  EXPECT_EQ(options.SideArmies[0].Side, 0u);
  EXPECT_EQ(options.SideArmies[0].Kinds, (std::vector<std::int32_t>{8001, 8001, 8001}));
  // A one-unit order keeps its single unit.
  TSimrunOptions single;
  ASSERT_TRUE(ParseSimrunOptions({"--order", "10:1:4:0:0"}, single, error)) << error;
  EXPECT_TRUE(single.Orders[0].Units.empty());
  EXPECT_EQ(single.Orders[0].Unit, 1u);
}

TEST(SimrunOptions, RefusesMalformedGroupOrdersAndArmies) {
  const std::vector<std::vector<std::string>> bad = {
      {"--group-order", "10::4:0:0"},
      {"--group-order", "10:0,,1:4:0:0"},
      {"--group-order", "10:0,1,0:4:0:0"},
      {"--group-order", "10:0,1:4:0"},
      {"--group-order", "10:0,x:4:0:0"},
      {"--army", "0"},
      {"--army", "0:"},
      {"--army", "32:8001"},
      {"--army", "0:8001;8002"},
      {"--watch", "0,-1"},
      {"--watch", ""},
      {"--army", "0:8001", "--record", "battle.rep"},
      {"--army", "0:8001", "--replay", "battle.rep"},
  };
  for (const auto &arguments : bad) {
    TSimrunOptions options;
    std::string error;
    EXPECT_FALSE(ParseSimrunOptions(arguments, options, error)) << arguments[0] << " " << arguments[1];
    EXPECT_FALSE(error.empty());
  }
}

TEST(SimrunOptions, TheLocalSideIsASideNumberOrTheObserver) {
  struct Case {
    const char *Value;
    std::int32_t Side;
  };
  for (const Case &c : {Case{"0", 0}, Case{"31", 31}, Case{"observer", -2}}) {
    TSimrunOptions options;
    std::string error;
    ASSERT_TRUE(ParseSimrunOptions({"--local-side", c.Value}, options, error)) << c.Value;
    EXPECT_EQ(options.LocalSide, c.Side) << c.Value;
  }
  EXPECT_EQ(TSimrunOptions().LocalSide, TSimrunOptions::kLocalSideOfPlayer);
}

TEST(SimrunOptions, RefusesMalformedValues) {
  const std::vector<std::vector<std::string>> bad = {
      {"--ticks"},
      {"--ticks", "-1"},
      {"--ticks", "12x"},
      {"--dt", "fixed:0"},
      {"--dt", "fixed:nan"},
      {"--dt", "slow:1"},
      {"--repeat", "0"},
      {"--frobnicate", "1"},
      {"--seed", ""},
      {"--units", "10001"},
      {"--units"},
      {"--delay", "0"},
      {"--peers", "3"},
      {"--replay", ""},
      {"--inject-fault", "-2"},
      {"--replay", "a.rep", "--peers", "2"},
      {"--record"},
      {"--save-at", "1500"},
      {"--save-at", "x:a"},
      {"--save-at", "5:"},
      {"--map", ""},
      {"--map-data", ""},
      {"--paths", "200"},
      {"--map", "m", "--paths", "-1"},
      {"--kill", "100"},
      {"--kill", "100:"},
      {"--kill", "-1:1"},
      {"--kill", "100:-1"},
      {"--surrender", ":1"},
      {"--surrender"},
      {"--local-side", "32"},
      {"--local-side", "-1"},
      {"--local-side", "everyone"},
      {"--local-side"},
      {"--order", "10:0:4:30000"},
      {"--order", "10:0:4:30000:10000:0000001"},
      {"--order", "10:0:4:30000:10000:01x"},
      {"--order", "10:0:4:30000:10000:"},
      {"--order", "-1:0:4:0:0"},
      {"--order", "10:-1:4:0:0"},
      {"--order", "10:0:-4:0:0"},
      {"--order", "10:0:4:inf:0"},
      {"--order", "10:0:4:0:0:0:0"},
      {"--watch", "-1"},
      {"--watch"},
      {"--ticks", "1000001"},
      {"--ticks", "4294967295"},
      {"--repeat", "101"},
      {"--map", "m", "--paths", "100001"},
      {"--map", "m", "--paths", "4000000000"},
      {"--order", "10:0:30:0:0"},
      {"--order", "10:0:9999:0:0"},
      {"--watch-every", "0"},
      {"--watch-every", "1000001"},
      {"--watch-every"},
  };
  for (const auto &arguments : bad) {
    TSimrunOptions options;
    std::string error;
    EXPECT_FALSE(ParseSimrunOptions(arguments, options, error)) << arguments[0];
    EXPECT_FALSE(error.empty());
  }
}

} // namespace
} // namespace Qelvane::Simrun
