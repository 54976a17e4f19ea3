// Collects what the engine writes to the debug output while the capture lives, in place of
// standard error, so tests can check the diagnostics a path writes. Captures nest: the previous
// sink is restored when a capture ends.
#pragma once

#include "core/platform/DebugOutput.h"

#include <mutex>
#include <string>

namespace Qelvane::TestSupport {

class DebugOutputCapture final : public Platform::DebugOutputSink {
public:
  // Installs the capture as the debug-output sink.
  DebugOutputCapture();
  // Restores the sink that was installed before.
  ~DebugOutputCapture() override;
  DebugOutputCapture(const DebugOutputCapture &) = delete;
  DebugOutputCapture &operator=(const DebugOutputCapture &) = delete;

  // Everything written so far, in order.
  std::string Text() const;
  // How many times the text occurs in what was written.
  std::size_t Count(std::string_view text) const;
  // Forgets what was written.
  void Clear();

private:
  void Write(std::string_view text) override;

  mutable std::mutex lock_;
  std::string text_;
  Platform::DebugOutputSink *previous_;
};

} // namespace Qelvane::TestSupport
