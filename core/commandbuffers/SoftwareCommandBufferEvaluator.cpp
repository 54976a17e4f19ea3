#include "core/commandbuffers/SoftwareCommandBufferEvaluator.h"

#include "core/commandbuffers/SoftwareCommandBuffer.h"
#include "core/commandbuffers/SoftwareCommandBufferCompletionPort.h"
#include "core/commandbuffers/SoftwareCommandBufferEvaluator_Thread.h"
#include "core/commandbuffers/TheadLocalSoftwareCommandBufferSystemData.h"
#include "core/memory/PoolAllocation.h"
#include "core/platform/Thread.h"
#include "core/runtime/MessageBox.h"
#include "core/runtime/StringStreamable.h"
#include "core/runtime/ThreadIdentity.h"

#include <cstdio>
#include <exception>
#include <sstream>
#include <string>
#include <utility>

namespace Qelvane {

namespace {

// Source lines that identify the evaluator's two boxes (and their "ignore always" memory).
constexpr std::int32_t kEvalNowFailureLine = 862;
constexpr std::int32_t kRecoveryReportLine = 462;
// How long the recovery lets calls already being taken finish before it reports.
constexpr std::uint32_t kRecoveryGraceMs = 1000;

// The call that wakes a worker at shutdown: it does nothing, and a worker that pops it while the
// evaluator terminates leaves its loop.
class TDeferredCallNoOp final : public TAbstractDeferredCall {
public:
  QEL_DECLARE_POOL_ALLOCATION_REGION_SEGREGATED(TPoolAllocationRegionSegregated,
                                                TAbstractDeferredCall, TDeferredCallNoOp)

  TDeferredCallNoOp() : TAbstractDeferredCall("TDeferredCallNoOp") {}
  void EvalNow(TSoftwareCommandBufferEvaluator *) override {}
};

// Drops the thread's current write-port reference (which may complete its port).
void ReleaseCurrentWritePort(TTheadLocalSoftwareCommandBufferSystemData *record) {
  refptr<TSoftwareCommandBufferWritePort> released = std::move(record->CurrentWritePort);
}

// Makes a call's write port the thread's current one for a scope, then releases it and restores
// the one that was current before, also when the call throws.
class TCurrentWritePortScope {
public:
  TCurrentWritePortScope(TTheadLocalSoftwareCommandBufferSystemData *record,
                         refptr<TSoftwareCommandBufferWritePort> installed)
      : Record(record), Saved(std::move(record->CurrentWritePort)) {
    Record->CurrentWritePort = std::move(installed);
  }
  ~TCurrentWritePortScope() {
    ReleaseCurrentWritePort(Record);
    Record->CurrentWritePort = std::move(Saved);
  }
  TCurrentWritePortScope(const TCurrentWritePortScope &) = delete;
  TCurrentWritePortScope &operator=(const TCurrentWritePortScope &) = delete;

private:
  TTheadLocalSoftwareCommandBufferSystemData *Record;
  refptr<TSoftwareCommandBufferWritePort> Saved;
};

// Counts the calling thread among the active loops for a scope.
class TActiveLoopScope {
public:
  explicit TActiveLoopScope(std::atomic<std::int32_t> &count) : Count(count) {
    Count.fetch_add(1, std::memory_order_acq_rel);
  }
  ~TActiveLoopScope() { Count.fetch_sub(1, std::memory_order_acq_rel); }
  TActiveLoopScope(const TActiveLoopScope &) = delete;
  TActiveLoopScope &operator=(const TActiveLoopScope &) = delete;

private:
  std::atomic<std::int32_t> &Count;
};

TMessageBoxDescription EvaluatorBox(std::int32_t sourceLine) {
  TMessageBoxDescription box;
  box.SourceLine = sourceLine;
  box.Icon = MBI_Error;
  box.Buttons = MBB_IgnoreOnceIgnoreAlwaysQuit;
  box.Caption = "Quit game ?";
  box.QuitAfter = false;
  return box;
}

// Tells the user which call failed; the exception's text when it has one.
void ReportEvalNowFailure(const char *exceptionText) {
  const TMessageBoxDescription box = EvaluatorBox(kEvalNowFailureLine);
  const char *callName = TAbstractDeferredCall::DebugNameText;
  const TStringStreamableImpl<const char *> nameParameter(callName);
  const TStringStreamableImpl<const char *> textParameter(exceptionText);
  const TStringStreamable *parameters[] = {&nameParameter, &textParameter};
  if (exceptionText != nullptr) {
    box.Show("Le EvalNow de la commande \"%1\" a jeté une exception!\n%2", parameters, 2);
  } else {
    box.Show("Le EvalNow de la commande \"%1\" a jeté une exception!", parameters, 1);
  }
}

// The recovery report of calls left in one level of the queue (newest first, as taken).
std::string DescribeRemainingCalls(const TAbstractDeferredCall *const *calls, std::uint32_t count) {
  std::ostringstream text;
  text << "Remaining command in TMultiThreadedLIFOForSCBS when "
          "CheckEmpty_WaitForFullCompletionAsRecovery\n";
  for (std::uint32_t i = 0; i < count; ++i) {
    const TAbstractDeferredCall *call = calls[i];
    const TSoftwareCommandBufferCompletionPort *port =
        call->WritePort ? call->WritePort->GetCompletionPort() : nullptr;
    const void *next = i + 1 < count ? static_cast<const void *>(calls[i + 1]) : nullptr;
    text << "Call:\n"
         << "    Completion port: "
         << (port != nullptr ? port->GetName() : "no completion port (wtf?)") << "\n"
         << "    DeferredCall: " << TAbstractDeferredCall::DebugNameText << "\n"
         << "    HasOnAfterEval: " << (call->OnAfterEval != nullptr ? 1 : 0) << "\n"
         << "    KillInMainThread: " << (call->KillInMainThread ? 1 : 0) << "\n"
         << "    NextValueForFifo: " << next << "\n\n";
  }
  return text.str();
}

bool IsMainThread() {
  return Platform::CurrentThreadId() == GetMainThreadId();
}

} // namespace

TSoftwareCommandBufferEvaluator::TSoftwareCommandBufferEvaluator(const char *namePrefix,
                                                                 bool immediate,
                                                                 std::uint32_t requestedWorkers,
                                                                 int priorityLevel)
    : Immediate(immediate) {
  Terminating.exchange(0);
  if (immediate) {
    return;
  }
  const std::uint32_t count =
      requestedWorkers < MaxWorkerThreads ? requestedWorkers : MaxWorkerThreads;
  try {
    for (std::uint32_t i = 0; i < count; ++i) {
      Workers[i] = new TSoftwareCommandBufferEvaluator_Thread(this, i, priorityLevel);
      WorkerCount = i + 1;
    }
  } catch (...) {
    // Threads still held at their gate end without running when deleted.
    for (std::uint32_t i = WorkerCount; i-- > 0;) {
      delete Workers[i];
      Workers[i] = nullptr;
    }
    WorkerCount = 0;
    throw;
  }
  for (std::uint32_t i = 0; i < WorkerCount; ++i) {
    char name[64];
    std::snprintf(name, sizeof(name), "%s_%u", namePrefix, static_cast<unsigned>(i));
    Workers[i]->Start(name);
  }
}

TSoftwareCommandBufferEvaluator::~TSoftwareCommandBufferEvaluator() {
  Shutdown();
}

void TSoftwareCommandBufferEvaluator::Enqueue(TDeferredCallHolder call, int level) {
  if (Immediate) {
    ExecuteNow(std::move(call), level);
  } else {
    Queue.Push(std::move(call), level);
  }
}

void TSoftwareCommandBufferEvaluator::EnqueueCommandBuffer(TSoftwareCommandBuffer &buffer,
                                                           int level) {
  const std::uint32_t count = buffer.GetCallCount();
  if (count == 0) {
    return;
  }
  if (buffer.IsParallel()) {
    for (std::uint32_t i = 0; i < count; ++i) {
      Enqueue(TDeferredCallHolder(buffer.TakeCall(i)), level);
    }
  } else {
    TAbstractDeferredCall *first = buffer.TakeCall(0);
    TAbstractDeferredCall *last = first;
    for (std::uint32_t i = 1; i < count; ++i) {
      TAbstractDeferredCall *next = buffer.TakeCall(i);
      // A continuation a call already had still runs right after it, before the next call.
      AppendContinuation(last, next);
      last = next;
    }
    Enqueue(TDeferredCallHolder(first), level);
  }
  buffer.ClearCalls();
}

void TSoftwareCommandBufferEvaluator::ExecuteNow(TDeferredCallHolder call, int) {
  if (!call) {
    return;
  }
  TTheadLocalSoftwareCommandBufferSystemData *record = GetThreadCommandBufferData();
  TAbstractDeferredCall *running = call.release();
  TCurrentWritePortScope scope(record, std::move(running->WritePort));
  RunChain(running, record);
}

void TSoftwareCommandBufferEvaluator::ExecuteAll(TSoftwareCommandBuffer &buffer) {
  const std::uint32_t count = buffer.GetCallCount();
  for (std::uint32_t i = 0; i < count; ++i) {
    ExecuteNow(TDeferredCallHolder(buffer.TakeCall(i)), 0);
  }
  buffer.ClearCalls();
}

void TSoftwareCommandBufferEvaluator::Evaluate(TAbstractDeferredCall *call,
                                               TTheadLocalSoftwareCommandBufferSystemData *record) {
  try {
    TScopedEvaluationContext context(record, call);
    call->EvalNow(this);
  } catch (const std::exception &failure) {
    ReportEvalNowFailure(failure.what());
    throw;
  } catch (...) {
    ReportEvalNowFailure(nullptr);
    throw;
  }
}

void TSoftwareCommandBufferEvaluator::RunChain(TAbstractDeferredCall *call,
                                               TTheadLocalSoftwareCommandBufferSystemData *record) {
  while (call != nullptr) {
    try {
      Evaluate(call, record);
    } catch (...) {
      delete call;
      throw;
    }
    TAbstractDeferredCall *next = call->OnAfterEval;
    call->OnAfterEval = nullptr;
    DisposeAfterRun(call);
    call = next;
  }
}

void TSoftwareCommandBufferEvaluator::DisposeAfterRun(TAbstractDeferredCall *call) {
  if (call->KillInMainThread) {
    KillList.PushRaw(call);
  } else {
    delete call;
  }
}

void TSoftwareCommandBufferEvaluator::RunWorkerLoop() {
  ActiveLoopCount.fetch_add(1, std::memory_order_acq_rel);
  TTheadLocalSoftwareCommandBufferSystemData *record = GetThreadCommandBufferData();
  TDeferredCallHolder holder;
  int level = 0;
  for (;;) {
    Queue.WaitPop(holder, level);
    do {
      TAbstractDeferredCall *call = holder.release();
      std::swap(call->WritePort, record->CurrentWritePort);
      if (Terminating.load(std::memory_order_acquire) != 0) {
        // Only a termination call ends a worker, so that each worker is sure to get one even
        // when other calls were still queued; those are dropped unrun.
        const bool isTermination = dynamic_cast<TDeferredCallNoOp *>(call) != nullptr;
        delete call;
        ReleaseCurrentWritePort(record);
        if (isTermination) {
          WorkersLeft.fetch_add(1, std::memory_order_acq_rel);
          ActiveLoopCount.fetch_sub(1, std::memory_order_acq_rel);
          return;
        }
        continue;
      }
      RunChain(call, record);
      ReleaseCurrentWritePort(record);
    } while (Queue.TryPopAny(holder, level));
  }
}

bool TSoftwareCommandBufferEvaluator::TryEvaluateOne(int highestLevel) {
  TActiveLoopScope active(ActiveLoopCount);
  TDeferredCallHolder holder;
  int level = 0;
  if (!Queue.TryPopUpTo(holder, highestLevel, level)) {
    return true;
  }
  TTheadLocalSoftwareCommandBufferSystemData *record = GetThreadCommandBufferData();
  TAbstractDeferredCall *call = holder.release();
  TCurrentWritePortScope scope(record, std::move(call->WritePort));
  try {
    Evaluate(call, record);
  } catch (...) {
    delete call;
    throw;
  }
  TAbstractDeferredCall *next = call->OnAfterEval;
  call->OnAfterEval = nullptr;
  DisposeAfterRun(call);
  if (next != nullptr) {
    // The continuation takes the write-port reference along and goes back to the queue, so that
    // any thread may run it; this thread returns to its wait.
    std::swap(next->WritePort, record->CurrentWritePort);
    if (Immediate) {
      ExecuteNow(TDeferredCallHolder(next), level);
    } else {
      Enqueue(TDeferredCallHolder(next), level);
    }
  }
  return false;
}

void TSoftwareCommandBufferEvaluator::DrainKillList() {
  KillList.DeleteAll();
}

void TSoftwareCommandBufferEvaluator::DrainKillListOnMainThread() {
  if (IsMainThread()) {
    DrainKillList();
  }
}

void TSoftwareCommandBufferEvaluator::PushCommandBufferWaitForCompletion(
    refptr<TSoftwareCommandBuffer> buffer, int level) {
  if (!buffer) {
    return;
  }
  // An immediate evaluator runs the buffer inside the push below; the port still gives its calls a
  // write port to push further work into.
  TSoftwareCommandBufferCompletionPort port(this, Platform::CurrentThreadId(),
                                            "Port for PushCommandBufferWaitForCompletion",
                                            PortWarningPeriodMs, !IsMainThread(), false, nullptr);
  refptr<TSoftwareCommandBufferWritePort> writePort;
  port.Open(writePort, 0, level);
  writePort->PushCommandBuffer(std::move(buffer), -1);
  port.Close(writePort);
}

void TSoftwareCommandBufferEvaluator::CheckEmpty_WaitForFullCompletionAsRecovery() {
  if (Immediate) {
    return;
  }
  DrainKillListOnMainThread();
  for (int level = 0; level < int(TMultiThreadedLIFOForSCBS::LevelCount); ++level) {
    // Each call is taken with its own semaphore unit, so the count stays equal to the calls left.
    TVectorWithInSituStorage<TAbstractDeferredCall *, 16> taken;
    TDeferredCallHolder holder;
    while (Queue.TryPopFromLevel(holder, level)) {
      taken.push_back(holder.release());
    }
    if (taken.empty()) {
      continue;
    }
    struct TDeleteUnrun {
      TVectorWithInSituStorage<TAbstractDeferredCall *, 16> &Calls;
      ~TDeleteUnrun() {
        for (TAbstractDeferredCall *call : Calls) {
          delete call;
        }
      }
    } deleteUnrun{taken};
    Platform::Sleep(kRecoveryGraceMs);
    const std::string report = DescribeRemainingCalls(taken.data(), taken.size());
    const TStringStreamableImpl<std::string> reportParameter(report);
    const TStringStreamable *parameters[] = {&reportParameter};
    EvaluatorBox(kRecoveryReportLine).Show("%1", parameters, 1);
    // Run them oldest first on this thread: their ports complete and nothing is lost.
    for (std::uint32_t i = taken.size(); i-- > 0;) {
      TAbstractDeferredCall *call = taken[i];
      taken[i] = nullptr;
      ExecuteNow(TDeferredCallHolder(call), level);
    }
  }
  DrainKillListOnMainThread();
}

bool TSoftwareCommandBufferEvaluator::AllWorkersLeft() const {
  return WorkersLeft.load(std::memory_order_acquire) >= std::int32_t(WorkerCount);
}

void TSoftwareCommandBufferEvaluator::Shutdown() {
  if (IsShutDown) {
    return;
  }
  IsShutDown = true;
  Terminating.exchange(1);
  if (WorkerCount != 0) {
    const Platform::ThreadId self = Platform::CurrentThreadId();
    {
      TSoftwareCommandBufferCompletionPort port(
          this, self, "ThreadTermination", PortWarningPeriodMs, !IsMainThread(), false, nullptr);
      refptr<TSoftwareCommandBufferWritePort> writePort;
      port.Open(writePort, 0, TerminationLevel);
      for (std::uint32_t i = 0; i < WorkerCount; ++i) {
        writePort->PushCall(TDeferredCallHolder(new TDeferredCallNoOp()), -1);
      }
      port.Close(writePort);
    }
    // A thread helping another port may have run a termination call meant for a worker: top the
    // queue up until every worker has had its own.
    while (!AllWorkersLeft()) {
      if (Queue.GetAvailableCount() == 0) {
        Queue.Push(TDeferredCallHolder(new TDeferredCallNoOp()), TerminationLevel);
      }
      Platform::Sleep(1);
    }
    while (ActiveLoopCount.load(std::memory_order_acquire) != 0) {
      Platform::Sleep(1);
    }
    for (std::uint32_t i = 0; i < WorkerCount; ++i) {
      Workers[i]->Stop();
    }
    for (std::uint32_t i = WorkerCount; i-- > 0;) {
      delete Workers[i];
      Workers[i] = nullptr;
    }
    WorkerCount = 0;
  }
  // Calls queued after the workers left, and termination calls nobody needed.
  TDeferredCallHolder holder;
  int level = 0;
  while (Queue.TryPopAny(holder, level)) {
    holder.reset();
  }
  KillList.DeleteAll();
}

} // namespace Qelvane
