#include "application/process/SplashScreen.h"

namespace Qelvane {

namespace {

// The title of the window, as the window system lists it.
constexpr const char *kSplashWindowTitle = "Banner";

TSplashScreen *gSplashScreen = nullptr;

} // namespace

TSplashScreen::TSplashScreen(const void *picture, std::size_t size, std::uint32_t colourKey)
    : ColourKey(colourKey) {
  if (picture != nullptr && Window.LoadPicture(picture, size)) {
    Width = Window.PictureWidth();
    Height = Window.PictureHeight();
  }
}

TSplashScreen::~TSplashScreen() {
  DestroySplashWindow();
}

bool TSplashScreen::CreateSplashWindow() {
  if (!HasPicture()) {
    return false;
  }
  return Window.Show(kSplashWindowTitle, static_cast<std::uint8_t>(ColourKey >> 16),
                     static_cast<std::uint8_t>(ColourKey >> 8),
                     static_cast<std::uint8_t>(ColourKey));
}

void TSplashScreen::DestroySplashWindow() {
  Window.Close();
}

void ShowSplashScreen() {
  if (gSplashScreen != nullptr) {
    return;
  }
  std::size_t size = 0;
  const unsigned char *picture = GetSplashPicture(size);
  gSplashScreen = new TSplashScreen(picture, size, kSplashColourKey);
  gSplashScreen->CreateSplashWindow();
}

void CloseSplashScreen() {
  if (gSplashScreen == nullptr) {
    return;
  }
  delete gSplashScreen;
  gSplashScreen = nullptr;
}

TSplashScreen *GetSplashScreen() {
  return gSplashScreen;
}

} // namespace Qelvane
