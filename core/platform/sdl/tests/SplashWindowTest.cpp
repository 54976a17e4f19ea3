// The splash window under a display (the virtual X server of the test script): the picture's size,
// centred in the usable area; and a picture that cannot be read shows nothing.
#include "core/platform/sdl/SplashWindow.h"
#include "core/platform/System.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace Qelvane::Platform {
namespace {

// A 24-bit BMP file of the size, green around a grey middle.
std::vector<std::uint8_t> SplashWindowTestBitmap(int width, int height) {
  const int rowBytes = (width * 3 + 3) / 4 * 4;
  const std::uint32_t pixelBytes = static_cast<std::uint32_t>(rowBytes * height);
  std::vector<std::uint8_t> file(54 + pixelBytes, 0);
  const auto put32 = [&](std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
      file[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
  };
  file[0] = 'B';
  file[1] = 'M';
  put32(2, static_cast<std::uint32_t>(file.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(width));
  put32(22, static_cast<std::uint32_t>(height));
  file[26] = 1;
  file[28] = 24;
  put32(34, pixelBytes);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t *pixel = &file[54 + static_cast<std::size_t>(y * rowBytes + x * 3)];
      const bool border = x < 4 || y < 4 || x >= width - 4 || y >= height - 4;
      pixel[0] = border ? 0 : 128;   // blue
      pixel[1] = border ? 255 : 128; // green
      pixel[2] = border ? 0 : 128;   // red
    }
  }
  return file;
}

bool SplashWindowTestHasDisplay() {
  return !GetEnvironmentVariable("DISPLAY").empty();
}

TEST(SplashWindowDisplay, ShowsThePictureAtItsSizeInTheMiddleOfTheUsableArea) {
  if (!SplashWindowTestHasDisplay()) {
    GTEST_SKIP() << "no display";
  }
  const std::vector<std::uint8_t> bitmap = SplashWindowTestBitmap(120, 50);
  SplashWindow window;
  ASSERT_TRUE(window.LoadPicture(bitmap.data(), bitmap.size()));
  EXPECT_EQ(window.PictureWidth(), 120);
  EXPECT_EQ(window.PictureHeight(), 50);
  ASSERT_TRUE(window.Show("Banner", 0, 255, 0));
  ScreenRectangle area;
  ScreenRectangle placement;
  ASSERT_TRUE(window.GetUsableArea(area));
  ASSERT_TRUE(window.GetPlacement(placement));
  EXPECT_EQ(placement.width, 120);
  EXPECT_EQ(placement.height, 50);
  EXPECT_EQ(placement.x, area.x + (area.width - 120) / 2);
  EXPECT_EQ(placement.y, area.y + (area.height - 50) / 2);
  window.Close();
  EXPECT_FALSE(window.IsShown());
  EXPECT_FALSE(window.GetPlacement(placement));
}

TEST(SplashWindowDisplay, UnreadablePictureShowsNothing) {
  const std::uint8_t notABitmap[] = {'B', 'M', 1, 2, 3};
  SplashWindow window;
  EXPECT_FALSE(window.LoadPicture(notABitmap, sizeof(notABitmap)));
  EXPECT_EQ(window.PictureWidth(), 0);
  EXPECT_FALSE(window.Show("Banner", 0, 255, 0));
  EXPECT_FALSE(window.IsShown());
}

} // namespace
} // namespace Qelvane::Platform
