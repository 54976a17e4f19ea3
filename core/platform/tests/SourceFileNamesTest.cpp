// Objects name their source files by their path from the source root, whichever clone or build
// folder compiled them and whether the compiler cache handed the compiler absolute or relative
// paths: crash reports, assertion texts and debug information read the same on every machine.
#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(SourceFileNames, AreTheirPathsFromTheSourceRoot) {
  EXPECT_EQ(std::string_view(__FILE__), "./core/platform/tests/SourceFileNamesTest.cpp");
}

} // namespace
