#include "ia/world/FeedbackTextSink.h"

namespace Qelvane::IA {
namespace {

IFeedbackTextSink *InstalledFeedbackTextSink = nullptr;

} // namespace

IFeedbackTextSink *IFeedbackTextSink::Get() {
  return InstalledFeedbackTextSink;
}

void IFeedbackTextSink::Install(IFeedbackTextSink *sink) {
  InstalledFeedbackTextSink = sink;
}

} // namespace Qelvane::IA
