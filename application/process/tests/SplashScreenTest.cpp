// The splash screen without a display: nothing is shown and nothing fails; closing is harmless
// whether a splash screen exists or not.
#include "application/process/SplashScreen.h"
#include "core/testsupport/ChildProcessRunner.h"

#include <gtest/gtest.h>

namespace Qelvane {
namespace {

TEST(SplashScreen, CloseWithoutSplashDoesNothing) {
  EXPECT_EQ(GetSplashScreen(), nullptr);
  CloseSplashScreen();
  CloseSplashScreen();
  EXPECT_EQ(GetSplashScreen(), nullptr);
}

TEST(SplashScreen, WithoutDisplayNothingIsShownAndClosingIsHarmless) {
  const Platform::ProcessExit exit = TestSupport::RunTestBodyInChild(
      [] {
        ShowSplashScreen();
        TSplashScreen *splash = GetSplashScreen();
        ASSERT_NE(splash, nullptr);
        // The program's picture is read even though no window can show it.
        EXPECT_TRUE(splash->HasPicture());
        EXPECT_FALSE(splash->IsShown());
        CloseSplashScreen();
        EXPECT_EQ(GetSplashScreen(), nullptr);
        CloseSplashScreen();
      },
      {"DISPLAY=", "WAYLAND_DISPLAY="}, nullptr);
  EXPECT_TRUE(exit.exited);
  EXPECT_EQ(exit.exitCode, TestSupport::kChildBodyReturned);
}

TEST(SplashScreen, UnreadablePictureLeavesNoPictureAndNoWindow) {
  const unsigned char broken[] = {'B', 'M', 0, 0};
  TSplashScreen splash(broken, sizeof(broken), kSplashColourKey);
  EXPECT_FALSE(splash.HasPicture());
  EXPECT_EQ(splash.GetWidth(), 0);
  EXPECT_FALSE(splash.CreateSplashWindow());
  EXPECT_FALSE(splash.IsShown());
}

} // namespace
} // namespace Qelvane
