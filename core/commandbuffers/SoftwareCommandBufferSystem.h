// The engine's two command-buffer evaluators and the start and stop of the whole system. The
// multi-threaded evaluator runs one worker per spare core (named "MTSCBS_<index>"); the immediate
// one runs every call on the submitting thread. When multi-threaded command buffers are disabled,
// both are immediate and all deferred work runs synchronously, in submission order. The task
// controller's start-up step starts the system before the first push and stops it after the last.
#pragma once

#include "core/commandbuffers/SoftwareCommandBufferEvaluator.h"
#include "core/memory/Singleton.h"

#include <cstdint>

namespace Qelvane {

class TSCBEvaluatorMultiThread final : public Meta::TSingleton<TSCBEvaluatorMultiThread, 0>,
                                       public TSoftwareCommandBufferEvaluator {
public:
  // Prefix of the workers' names.
  static constexpr const char *ThreadNamePrefix = "MTSCBS";
  // Workers run above normal priority.
  static constexpr int WorkerPriorityLevel = 2;

  // Workers as GetEvaluatorThreadCount gives them (none when immediate).
  explicit TSCBEvaluatorMultiThread(bool immediate);
  // The same with the worker count given (tests and tools).
  TSCBEvaluatorMultiThread(bool immediate, std::uint32_t workerCount);
  // Shuts the evaluator down.
  ~TSCBEvaluatorMultiThread() override;
};

class TSCBEvaluatorImmediate final : public Meta::TSingleton<TSCBEvaluatorImmediate, 0>,
                                     public TSoftwareCommandBufferEvaluator {
public:
  // Never used: the immediate evaluator has no threads.
  static constexpr const char *ThreadNamePrefix = "IMSCBS";

  TSCBEvaluatorImmediate();
  ~TSCBEvaluatorImmediate() override;
};

// The multi-threaded (true) or the immediate (false) evaluator; null outside the system's life.
TSoftwareCommandBufferEvaluator *GetSCBEvaluator(bool multiThreaded);

// Registers the per-thread slot, creates the multi-threaded evaluator (immediate when asked), then
// the immediate one, then the calling thread's record.
void StartSoftwareCommandBufferSystem(bool immediateFlagForTheMultiThreadedEvaluator);

// Deletes the multi-threaded evaluator, then the immediate one, then the calling thread's record.
void StopSoftwareCommandBufferSystem();

// Before the graphics device objects are rebuilt: drains both kill lists, then runs the recovery
// check of each evaluator.
void CheckEmptyAllEvaluators();

} // namespace Qelvane
