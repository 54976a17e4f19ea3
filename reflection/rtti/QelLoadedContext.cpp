#include "reflection/rtti/QelLoadedContext.h"

#include "core/commandbuffers/SoftwareCommandBufferCompletionPort.h"
#include "core/commandbuffers/SoftwareCommandBufferSystem.h"
#include "core/commandbuffers/TheadLocalSoftwareCommandBufferSystemData.h"
#include "core/platform/Thread.h"
#include "core/runtime/Exception.h"
#include "core/runtime/ThreadIdentity.h"

namespace Qelvane::RTTI {

TQelLoadedContext::TQelLoadedContext() = default;

TQelLoadedContext::~TQelLoadedContext() {
  if (Port == nullptr) {
    return;
  }
  GetThreadCommandBufferData()->CurrentWritePort = std::move(SavedWritePort);
  Port->Close(WritePort);
  delete Port;
}

TSoftwareCommandBufferWritePort *TQelLoadedContext::GetWritePort() {
  if (Port != nullptr) {
    return WritePort.Get();
  }
  TSoftwareCommandBufferEvaluator *evaluator = GetSCBEvaluator(true);
  if (evaluator == nullptr) {
    evaluator = GetSCBEvaluator(false);
  }
  if (evaluator == nullptr) {
    throw EException("QelLoadedWritePort: the software command-buffer system is not running");
  }
  TTheadLocalSoftwareCommandBufferSystemData *record = GetThreadCommandBufferData();
  const std::uint32_t thread = Platform::CurrentThreadId();
  // A thread other than the main one helps the evaluator while it waits at the end.
  Port = new TSoftwareCommandBufferCompletionPort(evaluator, thread, WritePortName,
                                                  PortWarningPeriodMs, thread != GetMainThreadId(),
                                                  false, nullptr);
  Port->Open(WritePort, TSoftwareCommandBufferWritePort::ModeDispatch, PortPriorityLevel);
  SavedWritePort = std::move(record->CurrentWritePort);
  record->CurrentWritePort = WritePort;
  return WritePort.Get();
}

} // namespace Qelvane::RTTI
