#include "core/platform/ClipboardWriter.h"

#include <atomic>

namespace Qelvane::Platform {

namespace {

std::atomic<ClipboardWriter *> gClipboardWriter{nullptr};

} // namespace

ClipboardWriter *SetClipboardWriter(ClipboardWriter *writer) {
  return gClipboardWriter.exchange(writer, std::memory_order_acq_rel);
}

int PutTextOnClipboard(std::string_view text) {
  ClipboardWriter *writer = gClipboardWriter.load(std::memory_order_acquire);
  return writer != nullptr ? writer->PutText(text) : 0;
}

} // namespace Qelvane::Platform
