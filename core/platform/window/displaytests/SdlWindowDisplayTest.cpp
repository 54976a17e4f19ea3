// The game window under a display server (the test script's virtual X server): a GL context on
// the window draws and swaps, the window carries the game's X11 class, the cursor and the
// clipboard go through to the server, display 0 is the server's screen, and the event pump keeps
// the window's state and reaches the listener.
#include "core/platform/gl/GlContext.h"
#include "core/platform/window/SdlVideo.h"
#include "core/platform/window/Window.h"
#include "core/platform/window/WindowEventListener.h"
#include "core/runtime/Clipboard.h"

#include <gtest/gtest.h>

// After GoogleTest: Xlib's macros (None, Bool) would break its headers.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace Qelvane::Platform {
namespace {

// How long the tests let the X server's answers to moves and maps arrive.
constexpr int kSettlePasses = 20;
constexpr Uint32 kSettlePassMilliseconds = 10;

class SdlWindowDisplayTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(StartSdlVideo()) << "no display server: display tests run under xvfb-run";
    window_ = Window::Open();
    ASSERT_FALSE(window_->IsHeadless());
    std::string reason;
    ASSERT_TRUE(window_->Create("Display test", ScreenPoint{10, 10}, ScreenSize{320, 240}, reason))
        << reason;
    window_->Show();
    Settle();
  }

  void Settle() {
    for (int pass = 0; pass < kSettlePasses; ++pass) {
      window_->PumpEvents();
      SDL_Delay(kSettlePassMilliseconds);
    }
  }

  std::unique_ptr<Window> window_;
};

std::uint8_t DisplayTestUnorm8(float component) {
  return static_cast<std::uint8_t>(std::lround(double(component) * 255.0));
}

TEST_F(SdlWindowDisplayTest, AGlContextOnTheWindowClearsReadsBackAndSwaps) {
  std::string reason;
  std::unique_ptr<GlContext> context = GlContext::Create(window_.get(), {}, reason);
  ASSERT_NE(context, nullptr) << reason;
  EXPECT_TRUE(context->HasSurface());
  EXPECT_TRUE(context->IsCoreProfile());
  EXPECT_GE(context->MajorVersion() * 10 + context->MinorVersion(), 41);
  EXPECT_EQ(window_->ClientSize(), (ScreenSize{320, 240}));

  const GlDispatch &gl = context->Gl();
  gl.glViewport(0, 0, 320, 240);
  gl.glClearColor(0.0f, 0.5f, 1.0f, 1.0f);
  gl.glClear(GL_COLOR_BUFFER_BIT);
  std::vector<std::uint8_t> pixels(320u * 240u * 4u);
  gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
  gl.glReadPixels(0, 0, 320, 240, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  const std::uint8_t expected[4] = {DisplayTestUnorm8(0.0f), DisplayTestUnorm8(0.5f),
                                    DisplayTestUnorm8(1.0f), DisplayTestUnorm8(1.0f)};
  std::size_t differing = 0;
  for (std::size_t at = 0; at < pixels.size(); at += 4) {
    differing += std::equal(expected, expected + 4, pixels.begin() + std::ptrdiff_t(at)) ? 0 : 1;
  }
  EXPECT_EQ(differing, 0u) << "first pixel " << int(pixels[0]) << ", " << int(pixels[1]) << ", "
                           << int(pixels[2]) << ", " << int(pixels[3]);
  EXPECT_EQ(gl.glGetError(), GLenum(GL_NO_ERROR));
  EXPECT_TRUE(context->Swap());

  // The device is remade by making the new context before deleting the old one.
  std::unique_ptr<GlContext> replacement = GlContext::Create(window_.get(), {}, reason);
  ASSERT_NE(replacement, nullptr) << reason;
  EXPECT_FALSE(context->IsCurrentOnThisThread());
  context.reset();
  EXPECT_TRUE(replacement->IsCurrentOnThisThread());
  EXPECT_TRUE(replacement->Swap());
}

TEST_F(SdlWindowDisplayTest, TheWindowCarriesTheGameWindowClass) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_TRUE(SDL_GetWindowWMInfo(static_cast<SDL_Window *>(window_->NativeWindow()), &info))
      << SDL_GetError();
  ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
  XClassHint hint{};
  ASSERT_NE(XGetClassHint(info.info.x11.display, info.info.x11.window, &hint), 0);
  EXPECT_STREQ(hint.res_class, "QelGameWindow");
  EXPECT_STREQ(hint.res_name, "QelGameWindow");
  XFree(hint.res_name);
  XFree(hint.res_class);
}

TEST_F(SdlWindowDisplayTest, AWarpedCursorReadsBack) {
  const ScreenPoint target{30, 40};
  window_->SetCursorPosition(target);
  // A loaded server may report the old position for a while after the warp.
  ScreenPoint read = window_->CursorPosition();
  for (int pass = 0; pass < kSettlePasses && !(read == target); ++pass) {
    Settle();
    read = window_->CursorPosition();
  }
  EXPECT_EQ(read, target);
}

TEST_F(SdlWindowDisplayTest, ClipboardCopiesReadBackAsUtf8) {
  EXPECT_NE(CopyWideTextToClipboard(nullptr, u"Bjørn", 5), 0);
  char *text = SDL_GetClipboardText();
  EXPECT_STREQ(text, "Bjørn");
  SDL_free(text);
  EXPECT_NE(CopyTextToClipboard(nullptr, "Narrow text", 6), 0);
  text = SDL_GetClipboardText();
  EXPECT_STREQ(text, "Narrow");
  SDL_free(text);
  // An unpaired surrogate has no UTF-8 form.
  const char16_t broken[] = {u'a', char16_t(0xD800)};
  EXPECT_EQ(CopyWideTextToClipboard(nullptr, broken, 2), 0);
}

TEST_F(SdlWindowDisplayTest, DisplayZeroIsTheServersScreen) {
  Display *server = XOpenDisplay(nullptr);
  ASSERT_NE(server, nullptr);
  const int screen = DefaultScreen(server);
  const int width = DisplayWidth(server, screen);
  const int height = DisplayHeight(server, screen);
  XCloseDisplay(server);
  ASSERT_GE(window_->DisplayCount(), 1);
  DisplayDescription display;
  ASSERT_TRUE(window_->GetDisplay(0, display));
  EXPECT_EQ(display.desktopMode.width, width);
  EXPECT_EQ(display.desktopMode.height, height);
  EXPECT_EQ(display.bounds, (ScreenRectangle{0, 0, width, height}));
  EXPECT_FALSE(display.modes.empty());
}

TEST_F(SdlWindowDisplayTest, PlacementKeepsTheClientAreaAndThePumpReachesTheListener) {
  class CountingListener final : public WindowEventListener {
  public:
    void OnWindowSystemEvent(const SDL_Event &) override { ++events; }
    int events = 0;
  } listener;
  window_->SetEventListener(&listener);
  WindowPlacement placement;
  placement.outerTopLeft = ScreenPoint{100, 50};
  placement.clientSize = ScreenSize{400, 300};
  std::string refusal;
  ASSERT_TRUE(window_->Place(placement, refusal)) << refusal;
  Settle();
  EXPECT_EQ(window_->ClientSize(), (ScreenSize{400, 300}));
  const WindowBorders frame = window_->Borders();
  EXPECT_EQ(window_->ClientOrigin(), (ScreenPoint{100 + frame.left, 50 + frame.top}));
  EXPECT_EQ(window_->OuterTopLeft(), (ScreenPoint{100, 50}));
  EXPECT_GT(listener.events, 0);
  window_->SetEventListener(nullptr);

  window_->SetTitle("Bjørn's game");
  EXPECT_EQ(window_->Title(), "Bjørn's game");
  EXPECT_STREQ(SDL_GetWindowTitle(static_cast<SDL_Window *>(window_->NativeWindow())),
               "Bjørn's game");

  const std::vector<std::uint8_t> arrow(16u * 16u * 4u, 0xFF);
  EXPECT_TRUE(window_->SetColourCursor(arrow.data(), ScreenSize{16, 16}, ScreenPoint{1, 1}));
}

} // namespace
} // namespace Qelvane::Platform
