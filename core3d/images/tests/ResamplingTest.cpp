// Resampling follows the integer rules to the byte: expected values are worked out here from the
// rules (fixed-point steps, 2v + 1 inputs, 15-bit fractions), and the SSE2 kernels must give the
// bytes of the scalar ones, which are written straight from the same rules.
#include "core/memory/tests/ThreadLocalTestSupport.h"
#include "core3d/images/ResamplingKernels.h"
#include "core3d/images/tests/ImagesTestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace Qelvane {
namespace {

using namespace ImagesTest;
using namespace ImageResampling;

// A grey pixel: the value in every channel.
constexpr std::uint32_t Grey(std::uint32_t v) {
  return Bgra(v, v, v, v);
}

std::vector<std::uint32_t> Greys(std::initializer_list<std::uint32_t> values) {
  std::vector<std::uint32_t> pixels;
  for (std::uint32_t v : values) {
    pixels.push_back(Grey(v));
  }
  return pixels;
}

class ResamplingTest : public TestSupport::ThreadLocalServicesTest {};

TEST_F(ResamplingTest, ResultsFollowTheIntegerRules) {
  struct TCase {
    const char *Name;
    TImageSize From;
    std::vector<std::uint32_t> Source;
    TImageSize To;
    std::vector<std::uint32_t> Expected;
  };
  const TCase cases[] = {
      // ((2·10+1) + (2·21+1)) · 32768 / 65536 / 2.
      {"two pixels to one", {2, 1}, Greys({10, 21}), {1, 1}, Greys({16})},
      // Step 32768: fractions 16384 and 0; 0 + floor(201 · 16384 / 65536) = 50.
      {"two pixels to four", {2, 1}, Greys({0, 100}), {4, 1}, Greys({0, 0, 50, 100})},
      // Step 98304, inverse 43691: floor(floor(102 · 43691 / 65536) / 2) = 34, then
      // floor(floor(501 · 43691 / 65536) / 2) = 167.
      {"three pixels to two", {3, 1}, Greys({0, 100, 200}), {2, 1}, Greys({34, 167})},
      {"one pixel to five",
       {1, 1},
       {0x80402010},
       {5, 1},
       std::vector<std::uint32_t>(5, 0x80402010)},
      {"one pixel to 3 x 2",
       {1, 1},
       {0x01020304},
       {3, 2},
       std::vector<std::uint32_t>(6, 0x01020304)},
      // Both sides grow: EnlargeBilinear, no rounding term: floor(6 · 9830 / 65536) = 0 and
      // floor(6 · 22937 / 65536) = 2 along each row.
      {"bilinear", {2, 2}, Greys({0, 3, 0, 3}), {5, 4}, Greys({0, 0, 0, 2, 3, 0, 0, 0, 2, 3,
                                                               0, 0, 0, 2, 3, 0, 0, 0, 2, 3})},
      // Only the width grows: EnlargeRow adds 1: floor(7 · 9830 / 65536) = 1.
      {"rows enlarged", {2, 2}, Greys({0, 3, 0, 3}), {5, 2}, Greys({0, 0, 1, 2, 3, 0, 0, 1, 2, 3})},
      // 4 x 4 to 2 x 8: rows reduced (a constant row stays), then the columns (0, 10, 20, 30)
      // enlarged with step 32768: r0, r0, r0 + floor(21 / 4), r1, ...
      {"two passes",
       {4, 4},
       Greys({0, 0, 0, 0, 10, 10, 10, 10, 20, 20, 20, 20, 30, 30, 30, 30}),
       {2, 8},
       Greys({0, 0, 0, 0, 5, 5, 10, 10, 15, 15, 20, 20, 25, 25, 30, 30})},
      {"zero width target", {3, 1}, Greys({1, 2, 3}), {0, 4}, {}},
      {"zero height target", {3, 1}, Greys({1, 2, 3}), {2, 0}, {}},
      {"empty source", {0, 3}, {}, {2, 2}, std::vector<std::uint32_t>(4, 0)},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    for (const TKernels *kernels : {&ScalarKernels(), &Sse2Kernels()}) {
      refptr<TImage32> source = ImageOf<std::uint32_t>(c.From.Width, c.From.Height, c.Source);
      TImage32 target(c.To);
      Resample(target, *source, *kernels);
      EXPECT_EQ(PixelsOf(target), c.Expected) << (kernels == &ScalarKernels() ? "scalar" : "SSE2");
    }
    refptr<TImage32> resized = ImageOf<std::uint32_t>(c.From.Width, c.From.Height, c.Source);
    resized->Resize(c.To);
    EXPECT_EQ(resized->GetSize(), c.To);
    EXPECT_EQ(PixelsOf(*resized), c.Expected);
  }
}

TEST_F(ResamplingTest, SameSizeLeavesTheImageUntouched) {
  refptr<TImage32> image = ImageOf<std::uint32_t>(3, 2, RandomPixels(6, 5));
  const std::uint32_t *pixels = image->GetPixels();
  const std::vector<std::uint32_t> before = PixelsOf(*image);
  image->Resize({3, 2});
  EXPECT_EQ(image->GetPixels(), pixels);
  EXPECT_EQ(PixelsOf(*image), before);
}

// 256 to 1 per axis: each pass gives the rounded average, (sum + 128) / 256 (the mended 32-bit
// sums; 16-bit ones would wrap).
TEST_F(ResamplingTest, LargeReductionsGiveRoundedAverages) {
  constexpr std::uint32_t kSide = 256;
  const std::vector<std::uint32_t> pixels = RandomPixels(kSide * kSide, 77);
  std::uint32_t expected = 0;
  for (int channel = 0; channel < 4; ++channel) {
    std::uint32_t columnSum = 0;
    for (std::uint32_t y = 0; y < kSide; ++y) {
      std::uint32_t rowSum = 0;
      for (std::uint32_t x = 0; x < kSide; ++x) {
        rowSum += (pixels[y * kSide + x] >> (8 * channel)) & 0xFF;
      }
      columnSum += (rowSum + kSide / 2) / kSide;
    }
    expected |= ((columnSum + kSide / 2) / kSide) << (8 * channel);
  }
  for (const TKernels *kernels : {&ScalarKernels(), &Sse2Kernels()}) {
    refptr<TImage32> source = ImageOf<std::uint32_t>(kSide, kSide, pixels);
    TImage32 target(1, 1);
    Resample(target, *source, *kernels);
    EXPECT_EQ(target.GetPixels()[0], expected);
  }
}

// Black and white stay black and white at every size: no sum wraps and no result passes 255.
TEST_F(ResamplingTest, ExtremesStayInRange) {
  std::mt19937 random(3);
  for (int round = 0; round < 300; ++round) {
    // Below 256:1, where the rounded inverse of a reduction still brings white back to 255.
    const TImageSize from{1 + std::uint32_t(random() % 250), 1 + std::uint32_t(random() % 40)};
    const TImageSize to{1 + std::uint32_t(random() % 90), 1 + std::uint32_t(random() % 90)};
    for (std::uint32_t value : {0x00000000u, 0xFFFFFFFFu}) {
      refptr<TImage32> image = ImageOf<std::uint32_t>(
          from.Width, from.Height, std::vector<std::uint32_t>(from.Width * from.Height, value));
      image->Resize(to);
      EXPECT_EQ(PixelsOf(*image), std::vector<std::uint32_t>(to.Width * to.Height, value))
          << from.Width << "x" << from.Height << " to " << to.Width << "x" << to.Height;
    }
  }
}

// The SSE2 kernels give the scalar kernels' bytes: sizes around the four-pixel blocks and the
// 64-pixel tiles of the transposition, and reductions past 126:1.
TEST_F(ResamplingTest, Sse2KernelsEqualTheScalarOnes) {
  std::mt19937 random(2024);
  auto side = [&random]() -> std::uint32_t {
    switch (random() % 8) {
    case 0:
      return 60 + random() % 12;
    case 1:
      return 125 + random() % 10;
    default:
      return 1 + random() % 24;
    }
  };
  for (int round = 0; round < 10000; ++round) {
    TImageSize from{side(), side()};
    TImageSize to{std::uint32_t(random() % 40), std::uint32_t(random() % 40)};
    if (round % 500 == 0) {
      from = {300 + std::uint32_t(random() % 300), 2};
      to = {1 + std::uint32_t(random() % 2), 1 + std::uint32_t(random() % 3)};
    }
    refptr<TImage32> source = ImageOf<std::uint32_t>(
        from.Width, from.Height, RandomPixels(std::size_t(from.Width) * from.Height, round));
    TImage32 scalar(to);
    TImage32 simd(to);
    Resample(scalar, *source, ScalarKernels());
    Resample(simd, *source, Sse2Kernels());
    ASSERT_EQ(PixelsOf(simd), PixelsOf(scalar))
        << from.Width << "x" << from.Height << " to " << to.Width << "x" << to.Height;
  }
}

} // namespace
} // namespace Qelvane
