// Entry point of the game program: the process entry runs the start-up, the game and the
// clean-up, and its result is the process's exit code.
#include "application/process/ProcessEntry.h"
#include "core/platform/DebugOutput.h"
#include "core/platform/System.h"
#include "core/platform/sdl/SystemMessageBox.h"

#include <string_view>

namespace {

// Developer diagnostics are not for the player's terminal: they are dropped unless
// QELVANE_DEBUG_OUTPUT is set, in which case they stay on standard error as the core writes them.
class DroppedDebugOutput final : public Qelvane::Platform::DebugOutputSink {
public:
  void Write(std::string_view) override {}
};

} // namespace

int main() {
  static DroppedDebugOutput dropped;
  if (Qelvane::Platform::GetEnvironmentVariable("QELVANE_DEBUG_OUTPUT").empty()) {
    Qelvane::Platform::SetDebugOutputSink(&dropped);
  }
  // Whatever goes wrong from here on reaches the player: in a window, or on standard error
  // without a display.
  static Qelvane::Platform::SystemMessageBoxPresenter boxes;
  Qelvane::Platform::SetMessageBoxPresenter(&boxes);
  return Qelvane::QelvaneMain();
}
