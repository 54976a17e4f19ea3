#include "core/memory/AllocatorPoolTestHooks.h"
#include "core/memory/PoolAllocator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace Qelvane {
namespace {

// The sanitizers slow every access down (the thread sanitizer by far the most): they run a share
// of the operations.
#if defined(__SANITIZE_THREAD__)
constexpr int WorkScale = 20;
#elif defined(QEL_SANITIZER_BUILD) && QEL_SANITIZER_BUILD
constexpr int WorkScale = 5;
#else
constexpr int WorkScale = 1;
#endif

// A block carries its size and seed in its first 8 bytes and a pattern of the seed after them,
// so whichever thread ends up freeing it can check it.
constexpr std::size_t HeaderBytes = 8;

void Stamp(void *block, std::uint32_t size, std::uint32_t seed) {
  unsigned char *bytes = static_cast<unsigned char *>(block);
  std::memcpy(bytes, &size, 4);
  std::memcpy(bytes + 4, &seed, 4);
  for (std::uint32_t i = HeaderBytes; i < size; ++i) {
    bytes[i] = static_cast<unsigned char>(seed ^ (i * 7));
  }
}

// The block's size when its content is intact, else 0.
std::uint32_t Check(const void *block) {
  const unsigned char *bytes = static_cast<const unsigned char *>(block);
  std::uint32_t size;
  std::uint32_t seed;
  std::memcpy(&size, bytes, 4);
  std::memcpy(&seed, bytes + 4, 4);
  for (std::uint32_t i = HeaderBytes; i < size; ++i) {
    if (bytes[i] != static_cast<unsigned char>(seed ^ (i * 7))) {
      return 0;
    }
  }
  return size;
}

std::uint32_t StressSize(std::mt19937 &random) {
  unsigned kind = random() % 100;
  if (kind < 70) {
    return HeaderBytes + random() % 120;
  }
  if (kind < 95) {
    return HeaderBytes + random() % 2000;
  }
  if (kind < 99) {
    return HeaderBytes + random() % 20000;
  }
  return HeaderBytes + random() % 400000;
}

// Blocks handed from one thread to another, which frees them.
class Mailbox {
public:
  explicit Mailbox(std::size_t slots) : slots_(slots) {}
  ~Mailbox() {
    for (auto &slot : slots_) {
      if (void *block = slot.exchange(nullptr)) {
        PoolFree(nullptr, block);
      }
    }
  }
  // Leaves a block in a slot and returns what was there before (to be freed by the caller).
  void *Swap(std::size_t index, void *block) {
    return slots_[index % slots_.size()].exchange(block);
  }

private:
  std::vector<std::atomic<void *>> slots_;
};

// One thread's share of the stress: random allocations, resizes and frees of its own blocks, and
// blocks passed through the mailbox to be freed by whichever thread takes them.
bool StressWorker(AllocatorPool *pool, Mailbox &mailbox, unsigned seed, int operations) {
  std::mt19937 random(seed);
  std::vector<void *> live;
  bool ok = true;
  for (int step = 0; step < operations && ok; ++step) {
    unsigned action = random() % 16;
    if (live.empty() || action < 6) {
      std::uint32_t size = StressSize(random);
      void *block = random() % 8 == 0 ? PoolCalloc(pool, 1, size) : PoolMalloc(pool, size);
      if (block == nullptr || (reinterpret_cast<std::uintptr_t>(block) & 15) != 0) {
        return false;
      }
      Stamp(block, size, std::uint32_t(random()));
      live.push_back(block);
      continue;
    }
    std::size_t pick = random() % live.size();
    void *block = live[pick];
    std::uint32_t size = Check(block);
    ok = size != 0;
    if (action < 11) {
      PoolFree(pool, block);
      live[pick] = live.back();
      live.pop_back();
    } else if (action < 14) {
      std::uint32_t newSize = StressSize(random);
      void *moved = PoolRealloc(pool, block, newSize);
      if (moved == nullptr) {
        return false;
      }
      // The kept part must be intact: check it under the old size, then restamp.
      if (newSize >= size) {
        ok = ok && Check(moved) == size;
      }
      Stamp(moved, newSize, std::uint32_t(random()));
      live[pick] = moved;
    } else {
      live[pick] = live.back();
      live.pop_back();
      if (void *taken = static_cast<void *>(mailbox.Swap(random(), block))) {
        ok = ok && Check(taken) != 0;
        PoolFree(pool, taken);
      }
    }
  }
  for (void *block : live) {
    ok = ok && Check(block) != 0;
    PoolFree(pool, block);
  }
  return ok;
}

TEST(PoolAllocatorStress, EightThreadsOfAMillionRandomOperationsKeepEveryBlockIntact) {
  constexpr int Threads = 8;
  constexpr int Operations = 1000000 / WorkScale;
  Mailbox mailbox(64);
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < Threads; ++t) {
    threads.emplace_back([&, t] {
      if (!StressWorker(nullptr, mailbox, 1000u + unsigned(t), Operations)) {
        ++failures;
      }
    });
  }
  for (std::thread &thread : threads) {
    thread.join();
  }
  EXPECT_EQ(failures.load(), 0);
}

TEST(PoolAllocatorStress, ThreadsComingAndGoingWithPrivatePoolsStaySound) {
  // Threads end and start again (their caches go back and slots are reused) while each one also
  // uses a private pool, frees some of its blocks through the default pool's entry points and
  // destroys that pool at its end, like a thread heap.
  constexpr int Threads = 8;
  constexpr int Generations = 12 / WorkScale + 1;
  Mailbox mailbox(32);
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < Threads; ++t) {
    threads.emplace_back([&, t] {
      for (int generation = 0; generation < Generations; ++generation) {
        std::thread life([&, t, generation] {
          unsigned seed = unsigned(t * 100 + generation);
          if (!StressWorker(nullptr, mailbox, seed, 20000)) {
            ++failures;
          }
          AllocatorPool *own = PoolCreate(0, 1);
          if (own == nullptr) {
            ++failures;
            return;
          }
          std::mt19937 random(seed);
          std::vector<void *> blocks;
          for (int i = 0; i < 2000; ++i) {
            std::uint32_t size = StressSize(random);
            void *block = PoolMalloc(own, size);
            Stamp(block, size, std::uint32_t(i));
            blocks.push_back(block);
          }
          for (std::size_t i = 0; i < blocks.size(); ++i) {
            if (Check(blocks[i]) == 0) {
              ++failures;
            }
            // Half go back through the global entry point: they must not stay in its cache.
            PoolFree(i % 2 == 0 ? nullptr : own, blocks[i]);
          }
          PoolDestroy(own);
        });
        life.join();
      }
    });
  }
  for (std::thread &thread : threads) {
    thread.join();
  }
  EXPECT_EQ(failures.load(), 0);
  EXPECT_LE(PoolCacheCount(nullptr), 1u); // at most this thread's own
}

} // namespace
} // namespace Qelvane
