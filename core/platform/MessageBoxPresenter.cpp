#include "core/platform/MessageBoxPresenter.h"

#include <mutex>

namespace Qelvane::Platform {

namespace {

// Recursive: a presenter may itself present a box (a nested error) on the same thread. Boxes are
// modal, so boxes from several threads are presented one after the other.
std::recursive_mutex &PresenterLock() {
  // Never destroyed: threads may still write while static objects are torn down at exit.
  static std::recursive_mutex *lock = new std::recursive_mutex;
  return *lock;
}

MessageBoxPresenter *gPresenter = nullptr;

// The engine's button sets (EMessageBoxButtons) and answer codes (EMessageBoxAnswer). Return picks
// the first button, as the system's boxes do; Escape the button that changes nothing.
constexpr MessageBoxButton kOkButtons[] = {{"Ok", 1, true, true}};
constexpr MessageBoxButton kOkCancelButtons[] = {{"OK", 1, true, false},
                                                 {"Cancel", 2, false, true}};
constexpr MessageBoxButton kYesNoButtons[] = {{"Yes", 6, true, false}, {"No", 7, false, true}};
constexpr MessageBoxButton kCancelRetryContinueButtons[] = {
    {"Cancel", 2, true, true}, {"Retry", 4, false, false}, {"Continue", 11, false, false}};
// Escape ignores once: quitting is never the answer of a key pressed by accident.
constexpr MessageBoxButton kIgnoreButtons[] = {{"Ignore once", 12, true, true},
                                               {"Ignore always", 13, false, false},
                                               {"Quit", 14, false, false}};

} // namespace

std::span<const MessageBoxButton> GetMessageBoxButtons(std::uint32_t buttons) {
  switch (buttons) {
  case 1:
    return kOkCancelButtons;
  case 4:
    return kYesNoButtons;
  case 6:
    return kCancelRetryContinueButtons;
  case 7:
    return kIgnoreButtons;
  default:
    return kOkButtons;
  }
}

int GetDefaultMessageBoxAnswer(std::uint32_t buttons) {
  for (const MessageBoxButton &button : GetMessageBoxButtons(buttons)) {
    if (button.returnKey) {
      return button.answer;
    }
  }
  return kMessageBoxAnswerOk;
}

const char *GetMessageBoxAnswerLabel(std::uint32_t buttons, int answer) {
  for (const MessageBoxButton &button : GetMessageBoxButtons(buttons)) {
    if (button.answer == answer) {
      return button.label;
    }
  }
  return nullptr;
}

int PresentMessageBox(const MessageBoxRequest &request) {
  std::lock_guard<std::recursive_mutex> guard(PresenterLock());
  if (gPresenter == nullptr) {
    return kMessageBoxAnswerOk;
  }
  return gPresenter->Present(request);
}

bool HasMessageBoxPresenter() {
  std::lock_guard<std::recursive_mutex> guard(PresenterLock());
  return gPresenter != nullptr;
}

MessageBoxPresenter *SetMessageBoxPresenter(MessageBoxPresenter *presenter) {
  std::lock_guard<std::recursive_mutex> guard(PresenterLock());
  MessageBoxPresenter *previous = gPresenter;
  gPresenter = presenter;
  return previous;
}

} // namespace Qelvane::Platform
