#include <gtest/gtest.h>

// Guards the flags every build must carry for lockstep determinism.
TEST(BuildFlags, NoFastMath) {
#ifdef __FAST_MATH__
  FAIL() << "fast-math changes floating-point results between builds";
#endif
  volatile float a = 1e-8f, b = 1.0f;
  EXPECT_EQ((a + b) - b, 0.0f);
}

// 16-byte compare-and-swap backs the lock-free stack heads; -mcx16 must be on for x86-64 builds.
TEST(BuildFlags, SixteenByteCompareAndSwap) {
#if defined(__x86_64__)
#ifndef __GCC_HAVE_SYNC_COMPARE_AND_SWAP_16
  FAIL() << "-mcx16 is missing";
#endif
#endif
  SUCCEED();
}
