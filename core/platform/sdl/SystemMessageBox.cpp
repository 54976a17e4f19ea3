#include "core/platform/sdl/SystemMessageBox.h"

#include "core/platform/CrashSignals.h"
#include "core/platform/sdl/VideoSession.h"

#include <SDL.h>

#include <cerrno> // program_invocation_short_name
#include <cstring>
#include <string>
#include <vector>

namespace Qelvane::Platform {

namespace {

// SDL's message-box flags for the engine's icon codes (16 error, 32 question, 48 warning, 64
// information); SDL has no question icon, the warning stands for it.
Uint32 IconFlags(std::uint32_t icon) {
  switch (icon) {
  case 16:
    return SDL_MESSAGEBOX_ERROR;
  case 32:
  case 48:
    return SDL_MESSAGEBOX_WARNING;
  case 64:
    return SDL_MESSAGEBOX_INFORMATION;
  default:
    return 0;
  }
}

std::string ToUtf8(const std::u16string &text) {
  if (text.empty()) {
    return {};
  }
  // The terminating zero is converted too: SDL ends the converted text only with what it converts.
  char *converted =
      SDL_iconv_string("UTF-8", "UTF-16LE", reinterpret_cast<const char *>(text.c_str()),
                       (text.size() + 1) * sizeof(char16_t));
  if (converted == nullptr) {
    return {};
  }
  std::string result(converted);
  SDL_free(converted);
  return result;
}

// Shows the box in a window; false when no window can be shown.
bool ShowWindowBox(const std::string &caption, const std::string &text, std::uint32_t buttons,
                   std::uint32_t icon, int &answer) {
  if (!HasDisplayServer()) {
    return false;
  }
  std::vector<SDL_MessageBoxButtonData> data;
  for (const MessageBoxButton &button : GetMessageBoxButtons(buttons)) {
    Uint32 flags = 0;
    flags |= button.returnKey ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : 0;
    flags |= button.escapeKey ? SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT : 0;
    data.push_back(SDL_MessageBoxButtonData{flags, button.answer, button.label});
  }
  SDL_MessageBoxData box{};
  box.flags = IconFlags(icon) | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
  box.title = caption.c_str();
  box.message = text.c_str();
  box.numbuttons = static_cast<int>(data.size());
  box.buttons = data.data();
  int pressed = -1;
  if (SDL_ShowMessageBox(&box, &pressed) != 0) {
    return false;
  }
  // Closed by the window system without a button: the default button's answer.
  answer = pressed >= 0 ? pressed : GetDefaultMessageBoxAnswer(buttons);
  return true;
}

} // namespace

SystemMessageBoxPresenter::SystemMessageBoxPresenter(int fallbackDescriptor)
    : fallbackDescriptor_(fallbackDescriptor) {}

int SystemMessageBoxPresenter::Present(const MessageBoxRequest &request) {
  const std::string caption = ToUtf8(request.caption);
  const std::string text = ToUtf8(request.text);
  int answer = 0;
  if (ShowWindowBox(caption, text, request.buttons, request.icon, answer)) {
    return answer;
  }
  answer = GetDefaultMessageBoxAnswer(request.buttons);
  WriteMessageBoxText(fallbackDescriptor_, caption.c_str(), text.c_str(), request.buttons, answer);
  return answer;
}

void WriteMessageBoxText(int descriptor, const char *caption, const char *text,
                         std::uint32_t buttons, int answer) {
  std::string out = program_invocation_short_name;
  out += ": ";
  if (*caption != '\0') {
    out += caption;
    out += ": ";
  }
  out += text;
  if (out.empty() || out.back() != '\n') {
    out += '\n';
  }
  const char *label = GetMessageBoxAnswerLabel(buttons, answer);
  if (GetMessageBoxButtons(buttons).size() > 1 && label != nullptr) {
    out += "(no display to ask: answered \"";
    out += label;
    out += "\")\n";
  }
  WriteToDescriptor(descriptor, out.data(), out.size());
}

} // namespace Qelvane::Platform
