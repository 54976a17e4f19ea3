// The seam through which message boxes reach the user. By default nothing is shown and every box
// is answered 1 ("Ok") at once, as the engine's silent presenter does; a front end or a test
// installs its own presenter to show boxes or to script answers.
#pragma once

#include <cstdint>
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
