// Dispatch cost of tiny jobs: the job list against std::async and a plain std::thread pool. Each
// runs 100000 jobs in waves of 256 (a loading burst), waiting for each wave to end; the work of a
// job is one atomic increment, so the figures are the systems' own overhead.
#include "application/jobs/AsynchronousJobList.h"
#include "application/jobs/AsynchronousJobSubSet.h"
#include "application/jobs/AsynchronousTicket.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int kJobCount = 100000;
constexpr int kWave = 256;
constexpr int kWorkers = 8;

std::atomic<int> g_Work{0};

class TTinyJob : public Qelvane::TAsynchronousTicket {
public:
  TTinyJob() : TAsynchronousTicket(Qelvane::TAsynchronousResources::Asynchrone()) {}
  void Execute() override { g_Work.fetch_add(1, std::memory_order_relaxed); }
  void OnCompleted() override {}
};

void BM_JobList(benchmark::State &state) {
  Qelvane::TAsynchronousResources budget;
  budget.AsynchroneSlots = kWorkers;
  budget.DiskSlots = 1;
  Qelvane::TAsynchronousJobList jobList(budget);
  std::vector<TTinyJob> jobs(kWave);
  for (auto _ : state) {
    for (int done = 0; done < kJobCount; done += kWave) {
      for (TTinyJob &job : jobs) {
        job.Launch();
      }
      jobList.GetDefaultJobSubSet()->WaitUntilEmpty(100);
    }
  }
  state.SetItemsProcessed(state.iterations() * kJobCount);
}
BENCHMARK(BM_JobList)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StdAsync(benchmark::State &state) {
  std::vector<std::future<void>> futures;
  futures.reserve(kWave);
  for (auto _ : state) {
    for (int done = 0; done < kJobCount; done += kWave) {
      for (int i = 0; i < kWave; ++i) {
        futures.push_back(std::async(std::launch::async,
                                     [] { g_Work.fetch_add(1, std::memory_order_relaxed); }));
      }
      for (auto &future : futures) {
        future.wait();
      }
      futures.clear();
    }
  }
  state.SetItemsProcessed(state.iterations() * kJobCount);
}
BENCHMARK(BM_StdAsync)->Unit(benchmark::kMillisecond)->UseRealTime();

// A mutex-and-condition-variable pool with a wave counter.
class TPlainPool {
public:
  TPlainPool() {
    for (int i = 0; i < kWorkers; ++i) {
      Threads.emplace_back([this] { Work(); });
    }
  }
  ~TPlainPool() {
    {
      std::lock_guard<std::mutex> lock(Mutex);
      Stopping = true;
    }
    Ready.notify_all();
    for (auto &thread : Threads) {
      thread.join();
    }
  }
  void Push(std::function<void()> job) {
    {
      std::lock_guard<std::mutex> lock(Mutex);
      Jobs.push_back(std::move(job));
      ++Outstanding;
    }
    Ready.notify_one();
  }
  void WaitAll() {
    std::unique_lock<std::mutex> lock(Mutex);
    Idle.wait(lock, [this] { return Outstanding == 0; });
  }

private:
  void Work() {
    std::unique_lock<std::mutex> lock(Mutex);
    for (;;) {
      Ready.wait(lock, [this] { return Stopping || !Jobs.empty(); });
      if (Jobs.empty()) {
        return;
      }
      std::function<void()> job = std::move(Jobs.front());
      Jobs.pop_front();
      lock.unlock();
      job();
      lock.lock();
      if (--Outstanding == 0) {
        Idle.notify_all();
      }
    }
  }
  std::mutex Mutex;
  std::condition_variable Ready;
  std::condition_variable Idle;
  std::deque<std::function<void()>> Jobs;
  std::vector<std::thread> Threads;
  int Outstanding = 0;
  bool Stopping = false;
};

void BM_ThreadPool(benchmark::State &state) {
  TPlainPool pool;
  for (auto _ : state) {
    for (int done = 0; done < kJobCount; done += kWave) {
      for (int i = 0; i < kWave; ++i) {
        pool.Push([] { g_Work.fetch_add(1, std::memory_order_relaxed); });
      }
      pool.WaitAll();
    }
  }
  state.SetItemsProcessed(state.iterations() * kJobCount);
}
BENCHMARK(BM_ThreadPool)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
