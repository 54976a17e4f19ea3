// Random variation for presentation: values jittered around a base, random rounding and Gaussian
// pairs for effects, scenery and animation. They draw from a per-thread 15-bit generator (values
// 0 to 32767) with its own state on every thread; the simulation never uses them, it has the
// world's own generator.
#pragma once

#include "core/math/QelVector.h"

#include <cstdint>

namespace Qelvane {

// Largest value of Rand15.
inline constexpr int kRand15Max = 32767;

// The calling thread's next value in 0..32767. Each thread starts from seed 1.
int Rand15();
// Restarts the calling thread's sequence from a seed.
void SeedRand15(std::uint32_t seed);

// Two normally distributed values made at once by the Box–Muller transform and handed out one by
// one: value[1] first, then value[0], then a new pair.
struct GaussianPair {
  float value[2] = {0.0f, 0.0f};
  // Index of the next value to hand out; −1 when empty.
  std::int32_t index = -1;

  // The next value (standard normal), generating a pair when empty.
  float Next();
  // Draws a new pair and sets the index to 1.
  void Generate();
};

// The index of a record, −1 for a null pointer.
std::int32_t GaussianPairIndex(const GaussianPair *pair);

// A uniform value in [a − a·f, a + a·f]; a exactly when f = 0.
float RandomAround(float a, float f);
// RandomAround per component with its own factor; a copy when all factors are 0.
Vector3 RandomAround3(const Vector3 &a, const Vector3 &f);
// An integer in [a − b, a + b) with b = a·f rounded half away from zero; 0 when a + b ≤ 0, and a
// when f = 0 or b = 0.
int RandomAroundInt(int a, float f);
// RandomAround, then rounded up with the probability of its fraction (down for negative values).
int RandomRound(float a, float f);
// RandomRound of the integer a (read as unsigned); a itself when f = 0.
int RandomRoundInt(int a, float f);

} // namespace Qelvane
