// Pushing and running many tiny deferred calls through a completion port on the multi-threaded
// evaluator with a worker per spare core, the owner helping while it waits.
#include "core/commandbuffers/DeferredFunctionCall.h"
#include "core/commandbuffers/SoftwareCommandBufferCompletionPort.h"
#include "core/commandbuffers/SoftwareCommandBufferSystem.h"
#include "core/runtime/CoreStartup.h"

#include <benchmark/benchmark.h>

#include <atomic>

namespace {

using namespace Qelvane;

std::atomic<std::uint64_t> Sink{0};

void TinyCall(std::uint32_t value) {
  Sink.fetch_add(value, std::memory_order_relaxed);
}

void PushAndRunTinyCalls(benchmark::State &state) {
  const auto count = static_cast<std::uint32_t>(state.range(0));
  TSoftwareCommandBufferEvaluator *evaluator = GetSCBEvaluator(true);
  for (auto _ : state) {
    TSoftwareCommandBufferCompletionPort port(evaluator, Platform::CurrentThreadId(), "Benchmark",
                                              30000, true, false, nullptr);
    refptr<TSoftwareCommandBufferWritePort> writePort;
    port.Open(writePort, 0, 3);
    for (std::uint32_t i = 0; i < count; ++i) {
      writePort->PushCall(CreateDeferredCall("Tiny", &TinyCall, i));
    }
    port.Close(writePort);
  }
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["workers"] = evaluator->GetThreadCount();
}
BENCHMARK(PushAndRunTinyCalls)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv) {
  QelCoreStartup();
  StartSoftwareCommandBufferSystem(false);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  StopSoftwareCommandBufferSystem();
  QelCoreCleanup();
  return 0;
}
