// The program's message-box presenter: a window of the system (SDL's message box) when a display
// is there, and otherwise the caption and text on standard error, answered with the default
// button (the one Return would pick: Ok, Yes, Cancel of "Cancel, Retry, Continue", Ignore once),
// which is then named on a line of its own. Boxes are modal: the presenter seam shows them one at
// a time, from any thread. The call stack an error box carries is not shown (it is for the debug
// output). The program installs one at its start, before anything can fail.
#pragma once

#include "core/platform/MessageBoxPresenter.h"

namespace Qelvane::Platform {

class SystemMessageBoxPresenter final : public MessageBoxPresenter {
public:
  // Boxes without a display are written to the descriptor (standard error unless a test gives
  // another).
  explicit SystemMessageBoxPresenter(int fallbackDescriptor = 2);

  // Shows the box and returns the answer of the button pressed (the default answer when the box is
  // closed without one); without a display writes it and returns the default answer.
  int Present(const MessageBoxRequest &request) override;

private:
  int fallbackDescriptor_;
};

// Writes a box as a presenter without a display does: "<program>: <caption>: <text>", then, when
// the box offers a choice, the line '(no display to ask: answered "<label>")'. UTF-8 texts.
void WriteMessageBoxText(int descriptor, const char *caption, const char *text,
                         std::uint32_t buttons, int answer);

} // namespace Qelvane::Platform
