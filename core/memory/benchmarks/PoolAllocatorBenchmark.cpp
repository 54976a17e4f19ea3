// The pooled allocator against the C library's malloc (glibc) and against mimalloc, side by side
// in one run, in the allocation patterns of the engine: steady churn of small objects, blocks
// freed by another thread than their allocator, mixed sizes with resizes, frames of temporary
// objects of which a few survive, and large buffers. Each pattern runs at the thread counts the
// engine sees; the run ends with a table of the ratios of the medians (pooled / other), then
// counts that the load of other programs does not disturb, each allocator measured in a fresh
// child process: peak resident memory and minor page faults of the frame pattern, of the large
// buffers and of building the engine's hash maps of 10,000 entries.
//
// mimalloc is called through its own entry points; the process's malloc stays glibc's (checked at
// start). Typical use: PoolAllocatorBenchmark (five repetitions by default; add
// --benchmark_min_time=0.1 for a quicker run).
#include "core/memory/PoolAllocator.h"
#include "core/memory/AllocatorPoolTestHooks.h"
#include "core/platform/MemoryUsage.h"
#include "core/platform/Process.h"
#include "core/platform/System.h"
#include "core/runtime/FastHashMap.h"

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

// A standard allocator over one of the three, for the engine's containers.
template <class T, class A> struct StandardAllocator {
  using value_type = T;
  StandardAllocator() = default;
  template <class U> StandardAllocator(const StandardAllocator<U, A> &) {}
  T *allocate(std::size_t count) { return static_cast<T *>(A::Allocate(count * sizeof(T))); }
  void deallocate(T *block, std::size_t) { A::Free(block); }
  template <class U> struct rebind {
    using other = StandardAllocator<U, A>;
  };
  bool operator==(const StandardAllocator &) const { return true; }
};

// Peak resident memory and minor page faults of one piece of work.
struct WorkCounts {
  double peakMebibytes = 0;
  double minorFaults = 0;
};

// Runs work in a child process of its own, so that no allocator starts with memory another one
// left resident or mapped.
template <class A, class Work> WorkCounts CountInChild(const char *label, Work work) {
  std::string path = Qelvane::Platform::TemporaryFolder() + "/qelvane-allocator-counts-" +
                     std::to_string(Qelvane::Platform::CurrentProcessId()) + "-" + label + "-" +
                     A::Name;
  Qelvane::Platform::ProcessExit exit = Qelvane::Platform::RunInChildProcess([&] {
    Qelvane::Platform::ResetPeakResident();
    std::size_t faults = Qelvane::Platform::MinorPageFaults();
    work();
    faults = Qelvane::Platform::MinorPageFaults() - faults;
    std::ofstream(path) << Qelvane::Platform::PeakResidentBytes() << ' ' << faults;
    return 0;
  });
  WorkCounts counts;
  if (exit.exited && exit.exitCode == 0) {
    std::size_t peak = 0;
    std::size_t faults = 0;
    std::ifstream(path) >> peak >> faults;
    counts.peakMebibytes = double(peak) / double(1 << 20);
    counts.minorFaults = double(faults);
  }
  std::remove(path.c_str());
  return counts;
}

// Two million steps of churn on one thread.
template <class A> WorkCounts CountChurn() {
  return CountInChild<A>("churn", [] {
    constexpr std::size_t Live = 8192;
    Random random(1);
    std::vector<void *> blocks(Live);
    for (void *&block : blocks) {
      block = A::Allocate(random.Between(16, 512));
    }
    for (int step = 0; step < 2000000; ++step) {
      std::size_t slot = random.Next() & (Live - 1);
      A::Free(blocks[slot]);
      blocks[slot] = A::Allocate(random.Between(16, 512));
      *static_cast<char *>(blocks[slot]) = 1;
    }
    for (void *block : blocks) {
      A::Free(block);
    }
  });
}

// A million steps of mixed sizes with resizes on one thread.
template <class A> WorkCounts CountResizes() {
  return CountInChild<A>("resizes", [] {
    constexpr std::size_t Live = 1024;
    Random random(1);
    std::vector<void *> blocks(Live);
    for (void *&block : blocks) {
      block = A::Allocate(random.LogBetween(16, 65536));
    }
    for (int step = 0; step < 1000000; ++step) {
      std::size_t slot = random.Next() & (Live - 1);
      std::size_t size = random.LogBetween(16, 65536);
      if (random.Next() & 1) {
        blocks[slot] = A::Resize(blocks[slot], size);
      } else {
        A::Free(blocks[slot]);
        blocks[slot] = A::Allocate(size);
      }
      static_cast<char *>(blocks[slot])[size - 1] = 1;
    }
    for (void *block : blocks) {
      A::Free(block);
    }
  });
}

// 1000 frames on one thread.
template <class A> WorkCounts CountFrames() {
  return CountInChild<A>("frames", [] {
    Frames frames(1);
    for (int frame = 0; frame < 1000; ++frame) {
      frames.Run<A>();
    }
  });
}

// 2000 replacements of large buffers on one thread.
template <class A> WorkCounts CountLargeBlocks() {
  return CountInChild<A>("large", [] {
    constexpr std::size_t Live = 16;
    Random random(1);
    std::array<void *, Live> blocks{};
    for (int step = 0; step < 2000; ++step) {
      std::size_t slot = random.Next() % Live;
      A::Free(blocks[slot]);
      std::size_t size = random.Between(256 << 10, 1 << 20);
      blocks[slot] = A::Allocate(size);
      TouchPages(blocks[slot], size);
    }
    for (void *block : blocks) {
      A::Free(block);
    }
  });
}

// 100 hash maps of the engine built one after the other, 10,000 inserts each (the table doubles
// on its way to 384 KiB of storage), with a little other allocation between them.
template <class A> WorkCounts CountHashMaps() {
  return CountInChild<A>("hashmap", [] {
    using Map = Qelvane::TFastHashMap<std::uint32_t, std::uint64_t,
                                      Qelvane::HashWrap::default_hash<std::uint32_t>,
                                      Qelvane::HashWrap::default_equal<std::uint32_t>, 0,
                                      StandardAllocator<unsigned char, A>>;
    Random random(1);
    std::vector<void *> others;
    for (int round = 0; round < 100; ++round) {
      Map map;
      for (std::uint64_t value = 0; value < 10000; ++value) {
        map.FindOrInsert(std::uint32_t(random.Next())).Item->second = value;
      }
      benchmark::DoNotOptimize(map.Find(std::uint32_t(round)));
      others.push_back(A::Allocate(random.Between(16, 512)));
    }
    for (void *block : others) {
      A::Free(block);
    }
  });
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

  struct CountRow {
    const char *pattern;
    std::array<WorkCounts, 3> counts; // pooled, glibc, mimalloc
  };
  const CountRow counted[] = {
      {"churn (2e6 steps)", {CountChurn<Pooled>(), CountChurn<Glibc>(), CountChurn<Mimalloc>()}},
      {"resizes (1e6 steps)", {CountResizes<Pooled>(), CountResizes<Glibc>(),
                               CountResizes<Mimalloc>()}},
      {"frames (1000, one thread)", {CountFrames<Pooled>(), CountFrames<Glibc>(),
                                     CountFrames<Mimalloc>()}},
      {"large buffers (2000 steps)", {CountLargeBlocks<Pooled>(), CountLargeBlocks<Glibc>(),
                                      CountLargeBlocks<Mimalloc>()}},
      {"hash maps (100 x 1e4 inserts)", {CountHashMaps<Pooled>(), CountHashMaps<Glibc>(),
                                         CountHashMaps<Mimalloc>()}},
  };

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
  std::printf("\n%-30s %8s %8s %8s %7s %9s %9s %9s %7s\n", "counts (own process)", "peak MiB",
              "glibc", "mimalloc", "/ glibc", "faults", "glibc", "mimalloc", "/ glibc");
  for (const CountRow &row : counted) {
    const WorkCounts &pooled = row.counts[0];
    const WorkCounts &glibc = row.counts[1];
    const WorkCounts &mimalloc = row.counts[2];
    std::printf("%-30s %8.1f %8.1f %8.1f %7.2f %9.0f %9.0f %9.0f %7.2f\n", row.pattern,
                pooled.peakMebibytes, glibc.peakMebibytes, mimalloc.peakMebibytes,
                glibc.peakMebibytes > 0 ? pooled.peakMebibytes / glibc.peakMebibytes : 0.0,
                pooled.minorFaults, glibc.minorFaults, mimalloc.minorFaults,
                glibc.minorFaults > 0 ? pooled.minorFaults / glibc.minorFaults : 0.0);
  }
  return 0;
}
