// The program's message boxes: in a window of the display (the virtual X server of the test
// script), answered by the keys a user presses; and without a display, on the stream the presenter
// writes to, answered with the default button.
#include "core/platform/sdl/SystemMessageBox.h"
#include "core/platform/Process.h"
#include "core/platform/System.h"
#include "core/testsupport/ChildProcessRunner.h"
#include "core/testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace Qelvane::Platform {
namespace {

// How long a shown box may take to appear on the display.
constexpr auto kBoxAppearanceLimit = std::chrono::seconds(10);

// Hides the display from the presenter for the scope.
class TNoDisplay {
public:
  TNoDisplay()
      : x11_(GetEnvironmentVariable("DISPLAY")),
        wayland_(GetEnvironmentVariable("WAYLAND_DISPLAY")) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
  }
  ~TNoDisplay() {
    if (!x11_.empty()) {
      setenv("DISPLAY", x11_.c_str(), 1);
    }
    if (!wayland_.empty()) {
      setenv("WAYLAND_DISPLAY", wayland_.c_str(), 1);
    }
  }

private:
  std::string x11_;
  std::string wayland_;
};

MessageBoxRequest Box(const std::u16string &caption, const std::u16string &text,
                      std::uint32_t buttons) {
  MessageBoxRequest request;
  request.caption = caption;
  request.text = text;
  request.buttons = buttons;
  request.icon = 16;
  request.stackText = u"frames not shown";
  return request;
}

TEST(SystemMessageBox, WithoutADisplayTheBoxIsWrittenAndAnsweredWithItsDefaultButton) {
  const TNoDisplay hidden;
  TestSupport::TemporaryFolder folder;
  const std::string path = folder.PathOf("stderr.txt");
  const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(descriptor, 0);
  SystemMessageBoxPresenter presenter(descriptor);
  const struct {
    std::uint32_t Buttons;
    int Answer;
    const char *Line;
  } cases[] = {
      {0, 1, nullptr}, // one button: nothing to choose, no line about the answer
      {1, 1, "(no display to ask: answered \"OK\")\n"},
      {4, 6, "(no display to ask: answered \"Yes\")\n"},
      {6, 2, "(no display to ask: answered \"Cancel\")\n"},
      {7, 12, "(no display to ask: answered \"Ignore once\")\n"},
      {99, 1, nullptr}, // a set the engine does not know shows "Ok" alone
  };
  std::string expected;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Buttons);
    EXPECT_EQ(presenter.Present(Box(u"Caption \u00e9", u"Line one\nLine two", c.Buttons)),
              c.Answer);
    expected += std::string(program_invocation_short_name) +
                ": Caption \xC3\xA9: Line one\nLine two\n" + (c.Line != nullptr ? c.Line : "");
  }
  close(descriptor);
  std::ifstream written(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(written)),
                         std::istreambuf_iterator<char>());
  EXPECT_EQ(text, expected);
}

// The top-level window of the display named name, or None.
Window FindWindowNamed(Display *display, Window parent, const std::string &name) {
  // The box names its window in UTF-8, which only the text-property form reads.
  XTextProperty title{};
  if (XGetWMName(display, parent, &title) != 0 && title.value != nullptr) {
    const bool same = name == reinterpret_cast<const char *>(title.value);
    XFree(title.value);
    if (same) {
      return parent;
    }
  }
  Window root = None;
  Window up = None;
  Window *children = nullptr;
  unsigned count = 0;
  Window found = None;
  if (XQueryTree(display, parent, &root, &up, &children, &count) != 0) {
    for (unsigned i = 0; i < count && found == None; ++i) {
      found = FindWindowNamed(display, children[i], name);
    }
    if (children != nullptr) {
      XFree(children);
    }
  }
  return found;
}

// Presses and releases the key in the window, as the keyboard would.
void PressKey(Display *display, Window window, KeySym key) {
  XKeyEvent event{};
  event.display = display;
  event.window = window;
  event.root = DefaultRootWindow(display);
  event.subwindow = None;
  event.time = CurrentTime;
  event.same_screen = True;
  event.keycode = XKeysymToKeycode(display, key);
  event.type = KeyPress;
  XSendEvent(display, window, True, KeyPressMask, reinterpret_cast<XEvent *>(&event));
  event.type = KeyRelease;
  XSendEvent(display, window, True, KeyReleaseMask, reinterpret_cast<XEvent *>(&event));
  XFlush(display);
}

// Whether the window still exists (a destroyed window answers with an error, which is ignored).
bool WindowExists(Display *display, Window window) {
  const auto previous = XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
  XWindowAttributes attributes;
  const bool exists = XGetWindowAttributes(display, window, &attributes) != 0;
  XSync(display, False);
  XSetErrorHandler(previous);
  return exists;
}

// Waits for the window named caption and answers it with the key; 0 when the window appeared and
// closed, 1 when it did not appear or stayed.
int AnswerWindow(const std::string &caption, KeySym key) {
  Display *display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    return 1;
  }
  Window window = None;
  const auto limit = std::chrono::steady_clock::now() + kBoxAppearanceLimit;
  while (window == None && std::chrono::steady_clock::now() < limit) {
    window = FindWindowNamed(display, DefaultRootWindow(display), caption);
    if (window == None) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  // The box may start reading its keys a little after its window has its name: the key is
  // pressed again until the window is gone.
  bool closed = false;
  while (window != None && !closed && std::chrono::steady_clock::now() < limit) {
    PressKey(display, window, key);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    closed = !WindowExists(display, window);
  }
  XCloseDisplay(display);
  return closed ? 0 : 1;
}

// Shows the box and answers it with the key from a process of its own: the box's window is made
// by a process the message box forks, which must not inherit a lock of the window system's library
// held by a thread of this one.
int AnswerShownBox(const std::string &caption, std::uint32_t buttons, KeySym key) {
  const pid_t answerer = fork();
  if (answerer == 0) {
    _exit(AnswerWindow(caption, key));
  }
  EXPECT_GT(answerer, 0);
  SystemMessageBoxPresenter presenter;
  const std::u16string wide(caption.begin(), caption.end());
  const int answer = presenter.Present(Box(wide, u"Shown in a window", buttons));
  int status = 0;
  EXPECT_EQ(waitpid(answerer, &status, 0), answerer);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "no window under " << caption << " that its key closed";
  return answer;
}

// One box in a process of its own: the window system's message box answers keys sent by another
// client for the first box of a process only.
void ExpectKeyAnswers(const char *caption, std::uint32_t buttons, KeySym key, int expected) {
  if (GetEnvironmentVariable("DISPLAY").empty()) {
    GTEST_SKIP() << "needs the display the test script starts";
  }
  const ProcessExit exit = TestSupport::RunTestBodyInChild(
      [&] { EXPECT_EQ(AnswerShownBox(caption, buttons, key), expected); });
  EXPECT_EQ(exit.exitCode, TestSupport::kChildBodyReturned);
}

TEST(SystemMessageBox, WithADisplayReturnPicksTheDefaultButton) {
  ExpectKeyAnswers("Qelvane box test Return", 4, XK_Return, 6);
}

TEST(SystemMessageBox, WithADisplayEscapePicksTheButtonThatChangesNothing) {
  ExpectKeyAnswers("Qelvane box test Escape", 4, XK_Escape, 7);
}

TEST(SystemMessageBox, WithADisplayEscapeNeverQuitsButIgnoresOnce) {
  ExpectKeyAnswers("Qelvane box test ignore", 7, XK_Escape, 12);
}

} // namespace
} // namespace Qelvane::Platform
