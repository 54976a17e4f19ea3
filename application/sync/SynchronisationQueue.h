// The one meeting point of the main thread (the 3D side: presentation, input, interface) and the
// simulation thread (the IA side, in ticks of tickPeriod seconds). Each side hands over once per
// loop: it executes the items it created, gives the other side's executed items their
// AfterExecute, deletes what the other side finished, and passes the presentation clock along.
// The hand-overs alternate strictly, the main thread first; the main thread waits at most a few
// milliseconds per frame for its turn. The queue also paces the display of simulation ticks from
// the tick notices the simulation posts, so that presentation interpolates between ticks.
//
// Created by the simulation manager with the simulation thread; shut down in this order: the
// simulation thread calls Close3DList on its way out, the main thread calls CloseIAList, then
// DrainFrom3D, then deletes the queue.
//
// The clock of ListForIA is written by the main thread and that of ListFor3D by the simulation,
// each inside its own hand-over: read them from the writing thread or inside a hand-over.
#pragma once

#include "application/sync/SynchronisationClock.h"
#include "application/sync/SynchronisationItem.h"
#include "application/sync/SynchronisationItemList.h"
#include "core/memory/Singleton.h"
#include "core/runtime/Mutex.h"
#include "core/runtime/Vector.h"

#include <atomic>
#include <cstdint>

namespace Qelvane {

class TSynchronisationQueueCallback;

// True while the main thread runs the callbacks, the execution and the finishing of its
// hand-over: graphic instances then read the half of their state that the simulation last wrote.
inline std::atomic<bool> IsSynchronising3D{false};

// Where the queue reads the main thread's game time ("now") and the game speed: the global time
// manager's pausable seconds and speed factor unless another source is installed (tests).
class TSynchronisationTimeSource {
public:
  virtual ~TSynchronisationTimeSource() = default;
  virtual double GetGameTime() const;
  virtual float GetGameSpeed() const;
};

class TSynchronisationQueue : public Meta::TSingleton<TSynchronisationQueue, 0> {
public:
  // Longest single wait of a blocking hand-over; the wait simply starts again after it.
  static constexpr std::uint32_t WaitSliceMilliseconds = 5000;
  // Ceiling of a non-blocking hand-over's adaptive time-out: a frame never waits longer.
  static constexpr std::uint16_t MaximumWaitTimeoutMilliseconds = 10;
  // Intervals the pacing averages over.
  static constexpr std::uint32_t SampleWindowSize = 50;

  explicit TSynchronisationQueue(float tickPeriod);
  // Deletes the items the lists still hold; the singleton slot becomes empty.
  ~TSynchronisationQueue() override;

  // Allocates and constructs the singleton.
  static TSynchronisationQueue *CreateQueue(float tickPeriod);

  // The main thread's hand-over with the clock of the layer that runs it; false when its turn did
  // not come within the wait (nothing was done). Exceptions of callbacks and items are reported
  // and thrown on, with the queue left ready for the next hand-over.
  bool SynchroniseFrom3D(const TSynchronisationClock &clock, bool wait);
  // The simulation's hand-over; false when its turn did not come within the wait.
  bool SynchroniseFromIA(bool wait);
  // At shutdown after CloseIAList, on the main thread: executes ListFor3D and finishes ListForIA
  // without waiting or locking.
  void DrainFrom3D();
  // Under the mutex: closes ListForIA and wakes the simulation.
  void CloseIAList();
  // Under the mutex: closes ListFor3D and wakes the main thread.
  void Close3DList();
  // Under the mutex: appends the callback unless it is there already.
  void AddCallback(TSynchronisationQueueCallback *callback);
  // AddCallback on the queue; the registration lasts as long as the queue.
  static void RegisterCallback(TSynchronisationQueueCallback *callback);

  // The next tick notice restarts the pacing (presentation time jumped).
  void RequestTimingReset() { ResetPending = true; }
  // Processes one tick notice (main thread).
  void UpdateIATickTiming();
  // Simulation time extrapolated from the latest notice by at most one tick period.
  double GetIAInterpolationTime() const;
  // Main-thread time at which the latest tick is shown in full.
  double GetTickDisplayTime() const { return TickDisplayTime; }
  // The same for the tick before.
  double GetPreviousTickDisplayTime() const { return PreviousTickDisplayTime; }
  // Tick period times the number of tick notices.
  double GetSimulationTime() const { return SimulationTime; }

  // 3D items: executed by the simulation's hand-over, received by the main thread's.
  TSynchronisationItemList &ListForIA() { return ListForIAItems; }
  // IA items: executed by the main thread's hand-over, received by the simulation's.
  TSynchronisationItemList &ListFor3D() { return ListFor3DItems; }

  // Installs the source of now and the game speed (null: the global time manager); not owned.
  void SetTimeSource(const TSynchronisationTimeSource *source);

  // The pacing state, for the profile service and for tests.
  struct TTickPacing {
    bool ResetPending;
    double TickPeriod;
    double TickDisplayTime;
    double PreviousTickDisplayTime;
    double AverageTickDuration;
    double LastTickTime;
    double SimulationTime;
    float SpeedSnapshot;
    double DisplayInterval;
    double Slack;
    double Lead;
    std::uint32_t OnTimeCount;
    std::uint32_t SampleCount;
  };
  TTickPacing GetTickPacing() const;
  // The adaptive time-outs of the two sides' non-blocking waits, in milliseconds.
  std::uint16_t GetWaitTimeout3D() const { return WaitTimeout3D; }
  std::uint16_t GetWaitTimeoutIA() const { return WaitTimeoutIA; }

private:
  class THandOverExit;

  bool HandOver(bool from3D, const TSynchronisationClock &clock, bool wait);
  bool WaitForTurn(TSynchronisationItemList &list, bool wait, std::uint16_t &timeout);
  void RunCallbacks(bool from3D);
  void ResetTiming(double now);
  double AddSample(float duration, float speed);

  TMutex Mutex;
  TSynchronisationItemList ListForIAItems;
  TSynchronisationItemList ListFor3DItems;
  bool ResetPending = true;
  std::uint16_t WaitTimeout3D = 0;
  std::uint16_t WaitTimeoutIA = 0;
  double TickPeriod;
  double TickDisplayTime;
  double PreviousTickDisplayTime = 0;
  double AverageTickDuration;
  double LastTickTime = 0;
  double SimulationTime = 0;
  float SpeedSnapshot = 1.0f;
  double DisplayInterval;
  double Slack = 0;
  double Lead;
  std::uint32_t OnTimeCount = 0;
  evector<double> Samples;
  std::uint32_t SamplePosition = 0;
  evector<TSynchronisationQueueCallback *> Callbacks;
  const TSynchronisationTimeSource *TimeSource = nullptr;
};

// The concrete base of the items that the list ListOfCreator selects holds (executed by the
// side that created them) and that the other list's side receives. Its constructor posts the new
// item at once; IsPosted stays false when the list was closed.
template <TSynchronisationItemList &(TSynchronisationQueue::*ListOfCreator)(),
          TSynchronisationItemList &(TSynchronisationQueue::*ListOfReceiver)()>
class TSynchronisationItemImpl : public TSynchronisationItem {
public:
  bool PostToList(bool force) override {
    if (IsPosted() && !force) {
      return true;
    }
    return PostToListOf((TSynchronisationQueue::GetInstance()->*ListOfCreator)(), force);
  }

protected:
  TSynchronisationItemImpl() { Post(); }
};

} // namespace Qelvane
