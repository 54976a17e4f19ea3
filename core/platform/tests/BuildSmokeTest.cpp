#include <gtest/gtest.h>

// Guards the flags every build must carry for lockstep determinism.
TEST(BuildFlags, NoFastMath) {
#ifdef __FAST_MATH__
  FAIL() << "fast-math changes floating-point results between builds";
#endif
  volatile float a = 1e-8f, b = 1.0f;
  EXPECT_EQ((a + b) - b, 0.0f);
}
