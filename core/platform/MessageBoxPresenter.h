// The seam through which message boxes reach the user. By default nothing is shown and every box
// is answered 1 ("Ok") at once, as the engine's silent presenter does (tests and tools rely on
// it); the program installs the system's presenter (core/platform/sdl/SystemMessageBox.h), a test
// its own to script answers.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace Qelvane::Platform {

// One box to present. Buttons and icon use the engine's codes (button sets 0, 1, 4, 6, 7; icons
// 16 error, 32 question, 48 warning, 64 information).
struct MessageBoxRequest {
  std::u16string caption;
  std::u16string text;
  std::u16string stackText; // call stack shown on request; empty for none
  std::uint32_t buttons = 0;
  std::uint32_t icon = 0;
};

// Answer code of the silent presenter ("Ok").
constexpr int kMessageBoxAnswerOk = 1;

// One button of a box: its label, the answer code it gives, and whether the Return or the Escape
// key picks it.
struct MessageBoxButton {
  const char *label;
  int answer;
  bool returnKey;
  bool escapeKey;
};

// The buttons of a button set, left to right; a set the engine does not know shows "Ok" alone.
std::span<const MessageBoxButton> GetMessageBoxButtons(std::uint32_t buttons);
// The answer of the set's default button, the one the Return key picks: what a box answers when
// there is nobody to ask (no display). Ok for "Ok" and "OK, Cancel", Yes for "Yes, No", Cancel for
// "Cancel, Retry, Continue", Ignore once for "Ignore once, Ignore always, Quit".
int GetDefaultMessageBoxAnswer(std::uint32_t buttons);
// The label of the set's button that gives the answer; null when none does.
const char *GetMessageBoxAnswerLabel(std::uint32_t buttons, int answer);

class MessageBoxPresenter {
public:
  virtual ~MessageBoxPresenter() = default;
  // Presents the box and returns the dialog answer code (1 Ok, 2 Cancel, 6 Yes, ...).
  virtual int Present(const MessageBoxRequest &request) = 0;
};

// Presents a box through the installed presenter; answers kMessageBoxAnswerOk when none is.
// May be called from any thread.
int PresentMessageBox(const MessageBoxRequest &request);

// True while a presenter is installed (boxes reach someone), false for the silent one.
bool HasMessageBoxPresenter();

// Installs a presenter (null restores the silent one) and returns the previous one (null for the
// silent one). The presenter must outlive its installation.
MessageBoxPresenter *SetMessageBoxPresenter(MessageBoxPresenter *presenter);

} // namespace Qelvane::Platform
