// The headless window: the metrics it answers from what it was told and the borders a test
// injects, its displays in the order described, and the state it keeps (cursor, title, focus,
// minimised), with the refusals of placements no display can take.
#include "core/platform/window/HeadlessWindow.h"

#include <gtest/gtest.h>

#include <string>

namespace Qelvane::Platform {
namespace {

HeadlessWindow MakeCreatedHeadlessWindow(std::vector<DisplayDescription> displays) {
  HeadlessWindow window(std::move(displays));
  std::string reason;
  EXPECT_TRUE(window.Create("Game", ScreenPoint{0, 0}, ScreenSize{800, 600}, reason)) << reason;
  return window;
}

DisplayDescription HeadlessTestDisplay(const char *name, ScreenRectangle bounds) {
  DisplayDescription display;
  display.name = name;
  display.bounds = bounds;
  display.desktopMode = DisplayMode{bounds.width, bounds.height, 60};
  display.modes = {DisplayMode{1024, 768, 60}, DisplayMode{1024, 768, 75}, display.desktopMode};
  return display;
}

const std::vector<DisplayDescription> kTwoHeadlessDisplays = {
    HeadlessTestDisplay("left", ScreenRectangle{0, 0, 1920, 1080}),
    HeadlessTestDisplay("right", ScreenRectangle{1920, 0, 1280, 1024})};

TEST(HeadlessWindow, ReportsTheStoredStateAndTheInjectedMetrics) {
  HeadlessWindow window = MakeCreatedHeadlessWindow(kTwoHeadlessDisplays);
  window.SetBorders(WindowBorders{4, 24, 4, 4});
  std::string refusal;
  WindowPlacement normal;
  normal.outerTopLeft = ScreenPoint{100, 50};
  normal.clientSize = ScreenSize{640, 480};
  ASSERT_TRUE(window.Place(normal, refusal)) << refusal;
  EXPECT_EQ(window.OuterTopLeft(), (ScreenPoint{100, 50}));
  EXPECT_EQ(window.ClientOrigin(), (ScreenPoint{104, 74}));
  EXPECT_EQ(window.ClientSize(), (ScreenSize{640, 480}));
  EXPECT_EQ(window.Borders(), (WindowBorders{4, 24, 4, 4}));

  ASSERT_EQ(window.DisplayCount(), 2);
  DisplayDescription display;
  ASSERT_TRUE(window.GetDisplay(0, display));
  EXPECT_EQ(display.name, "left");
  EXPECT_EQ(display.bounds, (ScreenRectangle{0, 0, 1920, 1080}));
  ASSERT_TRUE(window.GetDisplay(1, display));
  EXPECT_EQ(display.name, "right");
  EXPECT_EQ(display.bounds, (ScreenRectangle{1920, 0, 1280, 1024}));
  EXPECT_FALSE(window.GetDisplay(2, display));
  EXPECT_FALSE(window.GetDisplay(-1, display));

  window.SetCursorPosition(ScreenPoint{1930, 10});
  EXPECT_EQ(window.CursorPosition(), (ScreenPoint{1930, 10}));

  window.SetTitle("Bjørn's game");
  EXPECT_EQ(window.Title(), "Bjørn's game");

  window.Minimise();
  EXPECT_TRUE(window.IsMinimised());
  window.Minimise();
  EXPECT_TRUE(window.IsMinimised());
  window.Restore();
  EXPECT_FALSE(window.IsMinimised());

  EXPECT_FALSE(window.HasFocus());
  window.Show();
  EXPECT_TRUE(window.HasFocus());
  window.SetFocus(false);
  EXPECT_FALSE(window.HasFocus());
}

TEST(HeadlessWindow, DefaultDisplayIsOneFullHighDefinitionDesktop) {
  HeadlessWindow window;
  ASSERT_EQ(window.DisplayCount(), 1);
  DisplayDescription display;
  ASSERT_TRUE(window.GetDisplay(0, display));
  EXPECT_EQ(display.bounds, (ScreenRectangle{0, 0, 1920, 1080}));
  EXPECT_EQ(display.desktopMode, (DisplayMode{1920, 1080, 60}));
  const std::vector<DisplayMode> modes = {
      {640, 480, 60}, {800, 600, 60}, {1024, 768, 60}, {1280, 720, 60}, {1920, 1080, 60}};
  EXPECT_EQ(display.modes, modes);
}

TEST(HeadlessWindow, OtherPlacementsCoverTheirDisplayWithoutBorders) {
  struct Case {
    WindowPlacement placement;
    ScreenPoint origin;
    ScreenSize size;
  };
  WindowPlacement borderless{WindowPlacementKind::BorderlessOverDisplay, {}, {}, 1, 0};
  WindowPlacement fullScreen{WindowPlacementKind::FullScreen, {}, {1024, 768}, 1, 75};
  WindowPlacement desktop{WindowPlacementKind::DesktopFullScreen, {}, {}, 1, 0};
  const Case cases[] = {
      {borderless, {1920, 0}, {1280, 1024}},
      {fullScreen, {1920, 0}, {1024, 768}},
      {desktop, {1920, 0}, {1280, 1024}},
  };
  for (const Case &test : cases) {
    HeadlessWindow window = MakeCreatedHeadlessWindow(kTwoHeadlessDisplays);
    window.SetBorders(WindowBorders{4, 24, 4, 4});
    std::string refusal;
    ASSERT_TRUE(window.Place(test.placement, refusal)) << refusal;
    EXPECT_EQ(window.ClientOrigin(), test.origin);
    EXPECT_EQ(window.OuterTopLeft(), test.origin);
    EXPECT_EQ(window.ClientSize(), test.size);
    EXPECT_EQ(window.Borders(), WindowBorders{});
  }
}

TEST(HeadlessWindow, RefusesPlacementsNoDisplayCanTake) {
  HeadlessWindow window = MakeCreatedHeadlessWindow(kTwoHeadlessDisplays);
  std::string refusal;
  WindowPlacement missingMode{WindowPlacementKind::FullScreen, {}, {1000, 700}, 0, 0};
  EXPECT_FALSE(window.Place(missingMode, refusal));
  EXPECT_EQ(refusal, "display 0 offers no mode 1000x700");
  WindowPlacement missingRate{WindowPlacementKind::FullScreen, {}, {1024, 768}, 0, 85};
  EXPECT_FALSE(window.Place(missingRate, refusal));
  EXPECT_EQ(refusal, "display 0 offers no mode 1024x768 at 85 Hz");
  WindowPlacement missingDisplay{WindowPlacementKind::DesktopFullScreen, {}, {}, 2, 0};
  EXPECT_FALSE(window.Place(missingDisplay, refusal));
  EXPECT_EQ(refusal, "there is no display 2");
  // A refused placement leaves the window where it was.
  EXPECT_EQ(window.ClientSize(), (ScreenSize{800, 600}));

  HeadlessWindow notCreated;
  EXPECT_FALSE(notCreated.Place(WindowPlacement{}, refusal));
  EXPECT_FALSE(window.Create("Again", ScreenPoint{}, ScreenSize{1, 1}, refusal));
}

TEST(DisplayModes, AnyRateFindsTheHighestAtThatSize) {
  DisplayMode found;
  ASSERT_TRUE(FindDisplayMode(kTwoHeadlessDisplays[0], ScreenSize{1024, 768}, 0, found));
  EXPECT_EQ(found, (DisplayMode{1024, 768, 75}));
  ASSERT_TRUE(FindDisplayMode(kTwoHeadlessDisplays[0], ScreenSize{1024, 768}, 60, found));
  EXPECT_EQ(found, (DisplayMode{1024, 768, 60}));
  EXPECT_FALSE(FindDisplayMode(kTwoHeadlessDisplays[0], ScreenSize{768, 1024}, 0, found));
}

} // namespace
} // namespace Qelvane::Platform
