// The simulation's deterministic random generator (Wichmann-Hill, three small seeds). Lockstep
// peers and replays rely on every peer drawing the same numbers from the same seed, so the
// seeding, the arithmetic and the order of the floating-point operations are fixed.
#pragma once

#include <cstdint>

namespace Qelvane {

class TRandomGenerator {
public:
  // Seeded from the calendar time in seconds times 256.
  TRandomGenerator();

  // Sets the three seeds from `seed` (each in 1 .. its modulus - 1) and keeps `seed`.
  void Seed(std::uint64_t seed);
  // The value last given to Seed.
  std::uint64_t GetSeedValue() const { return SeedValue; }
  // The three current seeds (s1, s2, s3).
  std::uint32_t GetSeed1() const { return S1; }
  std::uint32_t GetSeed2() const { return S2; }
  std::uint32_t GetSeed3() const { return S3; }

  // Puts back a state read from a save: the three seeds and the value last given to Seed.
  void Restore(std::uint32_t s1, std::uint32_t s2, std::uint32_t s3, std::uint64_t seedValue) {
    S1 = s1;
    S2 = s2;
    S3 = s3;
    SeedValue = seedValue;
  }

  // Advances the seeds and returns a double in [0, 1).
  double NextUnit();
  // a + NextUnit() * (b - a).
  float Range(float a, float b);
  // a when a >= b (nothing drawn), else a value in [a, b).
  std::int32_t RangeInt(std::int32_t a, std::int32_t b);
  // a when a >= b (nothing drawn), else a value in [a, b).
  std::uint32_t RangeUnsigned(std::uint32_t a, std::uint32_t b);
  // A value over the whole signed 32-bit range.
  std::int32_t NextInt32();
  // RangeUnsigned(0, 0xFFFFFFFF).
  std::uint32_t NextUnsigned();

private:
  std::uint32_t S1 = 1;
  std::uint32_t S2 = 1;
  std::uint32_t S3 = 1;
  std::uint64_t SeedValue = 0;
};

} // namespace Qelvane
