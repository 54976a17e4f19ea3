// The pooled allocator against the C library's malloc (glibc) and against mimalloc, side by side
// in one run, in the allocation patterns of the engine: steady churn of small objects, blocks
// freed by another thread than their allocator, mixed sizes with resizes, frames of temporary
// objects of which a few survive, and large buffers. Each pattern runs at the thread counts the
// engine sees; the run ends with a table of the ratios of the medians (pooled / other) and the
// peak resident memory of the frame pattern, each allocator measured in a fresh child process.
//
// mimalloc is called through its own entry points; the process's malloc stays glibc's (checked at
// start). Typical use: PoolAllocatorBenchmark (five repetitions by default; add
// --benchmark_min_time=0.1 for a quicker run).
#include "core/memory/PoolAllocator.h"
#include "core/memory/AllocatorPoolTestHooks.h"
#include "core/platform/MemoryUsage.h"
#include "core/platform/Process.h"
#include "core/platform/System.h"

#include <benchmark/benchmark.h>
#include <mimalloc.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace {

struct Pooled {
  static constexpr const char *Name = "pooled";
  static void *Allocate(std::size_t size) { return Qelvane::PoolMalloc(nullptr, size); }
  static void *Resize(void *block, std::size_t size) {
    return Qelvane::PoolRealloc(nullptr, block, size);
  }
  static void Free(void *block) { Qelvane::PoolFree(nullptr, block); }
};

struct Glibc {
  static constexpr const char *Name = "glibc";
  static void *Allocate(std::size_t size) { return std::malloc(size); }
  static void *Resize(void *block, std::size_t size) { return std::realloc(block, size); }
  static void Free(void *block) { std::free(block); }
};

struct Mimalloc {
  static constexpr const char *Name = "mimalloc";
  static void *Allocate(std::size_t size) { return mi_malloc(size); }
  static void *Resize(void *block, std::size_t size) { return mi_realloc(block, size); }
  static void Free(void *block) { mi_free(block); }
};

// A small fast generator per thread: the draws must cost far less than an allocation.
class Random {
public:
  explicit Random(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  std::uint64_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }
  // Uniform in [low, high].
  std::size_t Between(std::size_t low, std::size_t high) {
    return low + std::size_t(Next() % (high - low + 1));
  }
  // From low to high with every power of two between equally likely (small sizes dominate).
  std::size_t LogBetween(std::size_t low, std::size_t high) {
    std::size_t top = low;
    std::size_t octaves = 0;
    while (top < high) {
      top <<= 1;
      ++octaves;
    }
    std::size_t base = low << (Next() % (octaves + 1));
    std::size_t size = base + std::size_t(Next() % base);
    return size > high ? high : size;
  }

private:
  std::uint64_t state_;
};

// Writes one byte in every page of a block, as a user of a large buffer would.
void TouchPages(void *block, std::size_t size) {
  char *bytes = static_cast<char *>(block);
  for (std::size_t offset = 0; offset < size; offset += 4096) {
    bytes[offset] = 1;
  }
}

// The first thread's cache counters and the arena locks taken so far, when a run starts, so
// that the counters of a run cover that run alone (the main thread runs every single-threaded
// benchmark).
struct PoolCounters {
  Qelvane::PoolThreadCacheStatistics cache{};
  std::uint64_t arenaLocks = 0;
};
PoolCounters CacheAtStart(benchmark::State &state) {
  PoolCounters counters;
  if (state.thread_index() == 0) {
    counters.cache = Qelvane::PoolGetThreadCacheStatistics(nullptr);
    counters.arenaLocks = Qelvane::PoolArenaLockCount(nullptr);
  }
  return counters;
}

// System memory the pooled allocator holds at the end of a run (before the blocks go back) and
// the share of the first thread's cache look-ups that its cache served, as counters of the
// pooled rows.
template <class A> void RecordMapped(benchmark::State &state, const PoolCounters &start) {
  if constexpr (std::is_same_v<A, Pooled>) {
    if (state.thread_index() == 0) {
      state.counters["mapped_MiB"] = double(Qelvane::GetSystemBytes()) / double(1 << 20);
      Qelvane::PoolThreadCacheStatistics end = Qelvane::PoolGetThreadCacheStatistics(nullptr);
      std::uint32_t lookUps = end.allocations - start.cache.allocations;
      if (lookUps != 0) {
        state.counters["cache_hit_%"] = 100.0 * (end.hits - start.cache.hits) / lookUps;
      }
      // Arena locks of all threads per step of one thread (the other threads may still be
      // finishing their last steps: a close estimate).
      state.counters["locks_per_step"] =
          double(Qelvane::PoolArenaLockCount(nullptr) - start.arenaLocks) /
          double(state.iterations() * std::uint64_t(state.threads()));
    }
  }
}

// Churn: 8192 live blocks of 16 to 512 bytes per thread; each step frees one at random and
// allocates a new one in its place.
template <class A> void Churn(benchmark::State &state) {
  constexpr std::size_t Live = 8192;
  Random random(std::uint64_t(state.thread_index()) + 1);
  PoolCounters start = CacheAtStart(state);
  std::vector<void *> blocks(Live);
  for (void *&block : blocks) {
    block = A::Allocate(random.Between(16, 512));
  }
  for (auto _ : state) {
    std::size_t slot = random.Next() & (Live - 1);
    A::Free(blocks[slot]);
    void *block = A::Allocate(random.Between(16, 512));
    *static_cast<char *>(block) = 1;
    blocks[slot] = block;
  }
  RecordMapped<A>(state, start);
  for (void *block : blocks) {
    A::Free(block);
  }
  state.SetItemsProcessed(state.iterations());
}

// Producer and consumer: threads work in pairs; the even one allocates blocks of 16 to 512 bytes
// and passes them through a ring to the odd one, which frees them.
struct alignas(64) Ring {
  static constexpr std::size_t Capacity = 1024;
  alignas(64) std::atomic<std::uint64_t> head{0}; // next slot to fill
  alignas(64) std::atomic<std::uint64_t> tail{0}; // next slot to take
  alignas(64) std::array<void *, Capacity> slots{};
};

constexpr int MaxThreads = 32;
std::array<Ring, MaxThreads / 2> Rings;

template <class A> void ProducerConsumer(benchmark::State &state) {
  Ring &ring = Rings[std::size_t(state.thread_index() / 2)];
  PoolCounters start = CacheAtStart(state);
  if (state.thread_index() % 2 == 0) {
    Random random(std::uint64_t(state.thread_index()) + 1);
    for (auto _ : state) {
      void *block = A::Allocate(random.Between(16, 512));
      *static_cast<char *>(block) = 1;
      std::uint64_t head = ring.head.load(std::memory_order_relaxed);
      while (head - ring.tail.load(std::memory_order_acquire) == Ring::Capacity) {
        std::this_thread::yield();
      }
      ring.slots[head % Ring::Capacity] = block;
      ring.head.store(head + 1, std::memory_order_release);
    }
  } else {
    for (auto _ : state) {
      std::uint64_t tail = ring.tail.load(std::memory_order_relaxed);
      while (ring.head.load(std::memory_order_acquire) == tail) {
        std::this_thread::yield();
      }
      A::Free(ring.slots[tail % Ring::Capacity]);
      ring.tail.store(tail + 1, std::memory_order_release);
    }
  }
  RecordMapped<A>(state, start);
  state.SetItemsProcessed(state.iterations());
}

// Mixed sizes with resizes: 1024 live blocks of 16 bytes to 64 KiB per thread (small sizes
// dominate); each step resizes one or replaces it.
template <class A> void Resizes(benchmark::State &state) {
  constexpr std::size_t Live = 1024;
  Random random(std::uint64_t(state.thread_index()) + 1);
  PoolCounters start = CacheAtStart(state);
  std::vector<void *> blocks(Live);
  for (void *&block : blocks) {
    block = A::Allocate(random.LogBetween(16, 65536));
  }
  for (auto _ : state) {
    std::size_t slot = random.Next() & (Live - 1);
    std::size_t size = random.LogBetween(16, 65536);
    void *block;
    if (random.Next() & 1) {
      block = A::Resize(blocks[slot], size);
    } else {
      A::Free(blocks[slot]);
      block = A::Allocate(size);
    }
    *static_cast<char *>(block) = 1;
    blocks[slot] = block;
  }
  RecordMapped<A>(state, start);
  for (void *block : blocks) {
    A::Free(block);
  }
  state.SetItemsProcessed(state.iterations());
}

// Frames: each frame allocates 10,000 objects of 16 to 1024 bytes; at its end 90% are freed and
// the rest live 60 more frames (about 35 MiB live at a frame's end).
class Frames {
public:
  static constexpr std::size_t ObjectsPerFrame = 10000;
  static constexpr std::size_t SurvivorFrames = 60;
  static constexpr std::size_t SurvivorsPerFrame = ObjectsPerFrame / 10;

  explicit Frames(std::uint64_t seed)
      : random_(seed), frame_(ObjectsPerFrame), survivors_(SurvivorFrames * SurvivorsPerFrame) {}

  template <class A> void Run() {
    for (void *&block : frame_) {
      block = A::Allocate(random_.Between(16, 1024));
      *static_cast<char *>(block) = 1;
    }
    void **kept = &survivors_[(frames_ % SurvivorFrames) * SurvivorsPerFrame];
    for (std::size_t i = 0; i < SurvivorsPerFrame; ++i) {
      if (kept[i] != nullptr) {
        A::Free(kept[i]);
      }
    }
    // Every tenth object survives; the others go in allocation order.
    for (std::size_t i = 0; i < ObjectsPerFrame; ++i) {
      if (i % 10 == 0) {
        kept[i / 10] = frame_[i];
      } else {
        A::Free(frame_[i]);
      }
    }
    ++frames_;
  }

  template <class A> void FreeAll() {
    for (void *&block : survivors_) {
      if (block != nullptr) {
        A::Free(block);
        block = nullptr;
      }
    }
  }

private:
  Random random_;
  std::vector<void *> frame_;
  std::vector<void *> survivors_;
  std::size_t frames_ = 0;
};

template <class A> void FramePattern(benchmark::State &state) {
  Frames frames(std::uint64_t(state.thread_index()) + 1);
  PoolCounters start = CacheAtStart(state);
  for (auto _ : state) {
    frames.Run<A>();
  }
  RecordMapped<A>(state, start);
  frames.FreeAll<A>();
  state.SetItemsProcessed(state.iterations() * std::int64_t(Frames::ObjectsPerFrame));
}

// Large buffers of 256 KiB to 1 MiB: 16 live per thread, one replaced per step, every page of
// the new one written.
template <class A> void LargeBlocks(benchmark::State &state) {
  constexpr std::size_t Live = 16;
  Random random(std::uint64_t(state.thread_index()) + 1);
  std::array<void *, Live> blocks{};
  for (auto _ : state) {
    std::size_t slot = random.Next() % Live;
    A::Free(blocks[slot]);
    std::size_t size = random.Between(256 << 10, 1 << 20);
    blocks[slot] = A::Allocate(size);
    TouchPages(blocks[slot], size);
  }
  for (void *block : blocks) {
    A::Free(block);
  }
  state.SetItemsProcessed(state.iterations());
}

#define QEL_FOR_EACH_ALLOCATOR(pattern, ...)                                                     \
  BENCHMARK_TEMPLATE(pattern, Pooled)->__VA_ARGS__;                                              \
  BENCHMARK_TEMPLATE(pattern, Glibc)->__VA_ARGS__;                                               \
  BENCHMARK_TEMPLATE(pattern, Mimalloc)->__VA_ARGS__

// One thread is timed by its processor time, which other programs on a loaded machine disturb
// least; several threads by the wall clock, since waiting for each other is part of the cost.
QEL_FOR_EACH_ALLOCATOR(Churn, Threads(1));
QEL_FOR_EACH_ALLOCATOR(Churn, Threads(8)->Threads(32)->UseRealTime());
QEL_FOR_EACH_ALLOCATOR(ProducerConsumer, Threads(2)->Threads(8)->Threads(32)->UseRealTime());
QEL_FOR_EACH_ALLOCATOR(Resizes, Threads(1));
QEL_FOR_EACH_ALLOCATOR(Resizes, Threads(8)->UseRealTime());
QEL_FOR_EACH_ALLOCATOR(FramePattern, Threads(1));
QEL_FOR_EACH_ALLOCATOR(FramePattern, Threads(8)->UseRealTime());
QEL_FOR_EACH_ALLOCATOR(LargeBlocks, Threads(1));
QEL_FOR_EACH_ALLOCATOR(LargeBlocks, Threads(8)->UseRealTime());

// Peak resident memory of 1000 frames on one thread, measured in a child process of its own so
// that no allocator starts with memory another one left resident.
template <class A> double FramePeakMebibytes() {
  std::string path = Qelvane::Platform::TemporaryFolder() + "/qelvane-frame-peak-" +
                     std::to_string(Qelvane::Platform::CurrentProcessId()) + "-" + A::Name;
  Qelvane::Platform::ProcessExit exit = Qelvane::Platform::RunInChildProcess([&] {
    Qelvane::Platform::ResetPeakResident();
    Frames frames(1);
    for (int frame = 0; frame < 1000; ++frame) {
      frames.Run<A>();
    }
    std::ofstream(path) << Qelvane::Platform::PeakResidentBytes();
    return 0;
  });
  std::size_t peak = 0;
  if (exit.exited && exit.exitCode == 0) {
    std::ifstream(path) >> peak;
  }
  std::remove(path.c_str());
  return double(peak) / double(1 << 20);
}

// Collects the median of every benchmark while showing the usual console output.
class MedianCollector : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run> &runs) override {
    for (const Run &run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        auto rate = run.counters.find("items_per_second");
        if (rate != run.counters.end()) {
          medians[run.run_name.str()] = rate->second.value;
        }
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  std::map<std::string, double> medians;
};

// "Churn<Pooled>/real_time/threads:8" gives pattern "Churn", allocator "Pooled" and the rest.
void PrintRatios(const std::map<std::string, double> &medians) {
  std::map<std::string, std::map<std::string, double>> table;
  for (const auto &[name, rate] : medians) {
    std::size_t open = name.find('<');
    std::size_t close = name.find('>');
    if (open == std::string::npos || close == std::string::npos) {
      continue;
    }
    std::string threads = name.substr(name.rfind(':') + 1);
    std::string row = name.substr(0, open) + ", " + threads + " thread(s)";
    table[row][name.substr(open + 1, close - open - 1)] = rate;
  }
  std::printf("\n%-36s %14s %10s %10s\n", "pattern", "pooled ops/s", "/ glibc", "/ mimalloc");
  std::vector<double> againstMimalloc;
  for (auto &[row, rates] : table) {
    double pooled = rates["Pooled"];
    double glibc = rates["Glibc"] > 0 ? pooled / rates["Glibc"] : 0;
    double mimalloc = rates["Mimalloc"] > 0 ? pooled / rates["Mimalloc"] : 0;
    againstMimalloc.push_back(mimalloc);
    std::printf("%-36s %14.3g %10.2f %10.2f\n", row.c_str(), pooled, glibc, mimalloc);
  }
  if (!againstMimalloc.empty()) {
    std::sort(againstMimalloc.begin(), againstMimalloc.end());
    std::printf("median pattern / mimalloc: %.2f\n", againstMimalloc[againstMimalloc.size() / 2]);
  }
}

} // namespace

int main(int argc, char **argv) {
  // Linking mimalloc must not replace the process's malloc: glibc is the other side.
  void *probe = std::malloc(64);
  // Written first: the probe is only an address, and GCC warns about passing unwritten bytes.
  std::memset(probe, 0, 64);
  if (mi_is_in_heap_region(probe)) {
    std::fprintf(stderr, "malloc is mimalloc's in this process: the comparison would be void\n");
    return 1;
  }
  std::free(probe);

  double peaks[] = {FramePeakMebibytes<Pooled>(), FramePeakMebibytes<Glibc>(),
                    FramePeakMebibytes<Mimalloc>()};

  // Five repetitions and only their aggregates unless the command line says otherwise. The
  // repetitions of all benchmarks run in random order: on a machine that other programs load in
  // waves, the three allocators of a pattern then meet the same conditions on the whole.
  std::vector<char *> arguments(argv, argv + argc);
  static char repetitions[] = "--benchmark_repetitions=5";
  static char aggregates[] = "--benchmark_report_aggregates_only=true";
  static char interleaving[] = "--benchmark_enable_random_interleaving=true";
  arguments.insert(arguments.begin() + 1, {repetitions, aggregates, interleaving});
  int count = int(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) {
    return 1;
  }
  MedianCollector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();

  std::printf("\nmachine: %u logical processors\n",
              Qelvane::Platform::LogicalProcessorCount());
  PrintRatios(collector.medians);
  std::printf("peak resident, 1000 frames on one thread: pooled %.1f MiB, glibc %.1f MiB, "
              "mimalloc %.1f MiB (pooled / glibc %.2f)\n",
              peaks[0], peaks[1], peaks[2], peaks[1] > 0 ? peaks[0] / peaks[1] : 0.0);
  return 0;
}
