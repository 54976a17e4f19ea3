// The program's splash screen under a display: its window has the picture's size (read from the
// picture's own BMP header) and sits in the middle of the usable area; closing it removes it.
#include "application/process/SplashScreen.h"
#include "core/platform/System.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace Qelvane {
namespace {

std::int32_t SplashDisplayTestHeaderWord(const unsigned char *bytes) {
  return static_cast<std::int32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 |
                                   static_cast<std::uint32_t>(bytes[3]) << 24);
}

TEST(SplashScreenDisplay, ProgramPictureIsShownCentredAtItsSize) {
  if (Platform::GetEnvironmentVariable("DISPLAY").empty()) {
    GTEST_SKIP() << "no display";
  }
  std::size_t size = 0;
  const unsigned char *picture = GetSplashPicture(size);
  ASSERT_GT(size, 54u);
  ASSERT_EQ(picture[0], 'B');
  ASSERT_EQ(picture[1], 'M');
  const std::int32_t width = SplashDisplayTestHeaderWord(picture + 18);
  const std::int32_t height = SplashDisplayTestHeaderWord(picture + 22);

  ShowSplashScreen();
  TSplashScreen *splash = GetSplashScreen();
  ASSERT_NE(splash, nullptr);
  EXPECT_EQ(splash->GetColourKey(), 0x00FF00u);
  EXPECT_EQ(splash->GetWidth(), width);
  EXPECT_EQ(splash->GetHeight(), height);
  ASSERT_TRUE(splash->IsShown());
  Platform::ScreenRectangle area;
  Platform::ScreenRectangle placement;
  ASSERT_TRUE(splash->GetWindow().GetUsableArea(area));
  ASSERT_TRUE(splash->GetWindow().GetPlacement(placement));
  EXPECT_EQ(placement.width, width);
  EXPECT_EQ(placement.height, height);
  EXPECT_EQ(placement.x, area.x + (area.width - width) / 2);
  EXPECT_EQ(placement.y, area.y + (area.height - height) / 2);
  CloseSplashScreen();
  EXPECT_EQ(GetSplashScreen(), nullptr);
}

} // namespace
} // namespace Qelvane
