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
  ASSERT_TRUE(ParseSimrunOptions({"--dt", "fixed:0.05"}, options, error));
  EXPECT_EQ(options.Frames, TSimrunOptions::EFrames::Fixed);
  EXPECT_EQ(options.FrameSeconds, 0.05f);
}

TEST(SimrunOptions, RefusesMalformedValues) {
  const std::vector<std::vector<std::string>> bad = {
      {"--ticks"},           {"--ticks", "-1"},    {"--ticks", "12x"}, {"--dt", "fixed:0"},
      {"--dt", "fixed:nan"}, {"--dt", "slow:1"},   {"--repeat", "0"},  {"--frobnicate", "1"},
      {"--seed", ""},        {"--units", "10001"}, {"--units"},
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
