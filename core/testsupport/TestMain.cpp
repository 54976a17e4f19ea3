// Entry point of every test binary: GoogleTest with death tests that re-run the binary, which is
// safe with the engine's worker threads.
#include <gtest/gtest.h>

int main(int argc, char **argv) {
  testing::InitGoogleTest(&argc, argv);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  return RUN_ALL_TESTS();
}
