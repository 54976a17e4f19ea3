#pragma once
// Jobs for the job-system tests: a job that records what happens to it, can hold its working
// thread until the test opens its gate, and counts its deletion; and a fixture owning a job list.
#include "application/jobs/AsynchronousJobList.h"
#include "application/jobs/AsynchronousTicket.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace Qelvane::JobTest {

// A gate that working threads wait at until the test opens it.
class TJobGate {
public:
  void Open() {
    std::lock_guard<std::mutex> lock(Mutex);
    IsOpen = true;
    Changed.notify_all();
  }
  void Pass() {
    std::unique_lock<std::mutex> lock(Mutex);
    ++Waiting;
    Changed.notify_all();
    Changed.wait(lock, [this] { return IsOpen; });
  }
  // Blocks until `count` threads have reached the gate.
  void AwaitWaiting(int count) {
    std::unique_lock<std::mutex> lock(Mutex);
    Changed.wait(lock, [&] { return Waiting >= count; });
  }

private:
  std::mutex Mutex;
  std::condition_variable Changed;
  bool IsOpen = false;
  int Waiting = 0;
};

class TRecordingJob : public TAsynchronousTicket {
public:
  explicit TRecordingJob(TAsynchronousResources needs, TAsynchronousJobSubSet *subSet = nullptr)
      : TAsynchronousTicket(needs, subSet) {}
  ~TRecordingJob() override {
    if (Deleted != nullptr) {
      Deleted->fetch_add(1);
    }
  }
  void Execute() override {
    ExecuteCount.fetch_add(1);
    if (Gate != nullptr) {
      Gate->Pass();
    }
    if (Work) {
      Work();
    }
  }
  void OnCompleted() override {
    CompletedCount.fetch_add(1);
    if (Completed) {
      Completed();
    }
  }
  void OnCancel() override { CancelCount.fetch_add(1); }

  TJobGate *Gate = nullptr;
  std::function<void()> Work;
  std::function<void()> Completed;
  std::atomic<int> *Deleted = nullptr;
  std::atomic<int> ExecuteCount{0};
  std::atomic<int> CompletedCount{0};
  std::atomic<int> CancelCount{0};
};

// A budget with the given computing and disk slots and the usual network and urgent ones.
inline TAsynchronousResources UniformBudget(std::uint8_t asynchrone, std::uint8_t disk) {
  TAsynchronousResources budget;
  budget.AsynchroneSlots = asynchrone;
  budget.DiskSlots = disk;
  budget.NetworkSlots = 2;
  budget.HighPrioritySlots = 1;
  return budget;
}

} // namespace Qelvane::JobTest
