#include "core/testsupport/DebugOutputCapture.h"

namespace Qelvane::TestSupport {

DebugOutputCapture::DebugOutputCapture() : previous_(Platform::SetDebugOutputSink(this)) {}

DebugOutputCapture::~DebugOutputCapture() {
  Platform::SetDebugOutputSink(previous_);
}

std::string DebugOutputCapture::Text() const {
  std::lock_guard<std::mutex> guard(lock_);
  return text_;
}

std::size_t DebugOutputCapture::Count(std::string_view text) const {
  std::lock_guard<std::mutex> guard(lock_);
  if (text.empty()) {
    return 0;
  }
  std::size_t count = 0;
  for (std::size_t at = text_.find(text); at != std::string::npos;
       at = text_.find(text, at + text.size())) {
    ++count;
  }
  return count;
}

void DebugOutputCapture::Clear() {
  std::lock_guard<std::mutex> guard(lock_);
  text_.clear();
}

void DebugOutputCapture::Write(std::string_view text) {
  std::lock_guard<std::mutex> guard(lock_);
  text_.append(text);
}

} // namespace Qelvane::TestSupport
