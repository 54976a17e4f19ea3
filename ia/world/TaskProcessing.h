// A script task that works through a queue of objects a share at a time: each run takes the
// share of the queue's remaining cost that a uniform pace over one period would have reached by
// now, so that a whole pass over the queue takes about one period whatever the tick rate and the
// number of objects. A pass that is late takes all the rest at once. Derived tasks say what an
// object costs, how long a pass lasts and what is done with a slice.
#pragma once

#include "core/runtime/Vector.h"
#include "ia/world/TaskIA_Python.h"

#include <algorithm>
#include <cstdint>

namespace Qelvane::IA {

template <class TObject> class TTaskProcessing : public TTaskIA_Python {
public:
  // Seconds a pass lasts unless a derived task says otherwise.
  static constexpr float kDefaultPeriod = 5.0f;
  // The cost of an object unless a derived task says otherwise.
  static constexpr float kDefaultCost = 1.0f;

  TTaskProcessing() = default;

  // Seconds one pass over the queue should last.
  virtual float GetPeriod() const { return kDefaultPeriod; }
  // The share of a pass an object takes; processing is true when the object is being taken.
  virtual float GetCost(const TObject *object, bool processing) const {
    (void)object, (void)processing;
    return kDefaultCost;
  }
  // Works on the objects of GetSlice(); nothing here.
  virtual void ProcessSliceItems() {}
  // A pass ended; nothing here.
  virtual void OnCycleEnd() {}

  // One run with the seconds since the previous one: takes the next share and processes it.
  void ProcessSlice(float step) {
    const float now = Current_Time();
    if (CycleStart < 0.0f) {
      CycleStart = now;
    }
    const std::uint32_t size = Queue.size();
    if (Cursor < size) {
      float remaining = 0.0f;
      for (std::uint32_t i = Cursor; i < size; ++i) {
        remaining += GetCost(Queue[i], false);
      }
      const float budget = remaining / (GetPeriod() - (now - CycleStart)) * step;
      const float limit = std::min(budget, remaining);
      std::uint32_t end = Cursor;
      float total = 0.0f;
      while (end < size) {
        const float cost = GetCost(Queue[end], true);
        // The first object is always taken; a negative limit (a late pass) takes everything.
        if (end != Cursor && limit >= 0.0f && 2.0f * (limit - total) < cost) {
          break;
        }
        total += cost;
        ++end;
      }
      Slice.ClearKeepingStorage();
      for (std::uint32_t i = Cursor; i < end; ++i) {
        Slice.push_back(Queue[i]);
      }
      Cursor = end;
      ProcessSliceItems();
      Slice.ClearKeepingStorage();
    }
    if (Cursor >= Queue.size()) {
      Cursor = 0;
      CycleStart = now;
      OnCycleEnd();
    }
  }

  // The script task's step.
  void on_timer_task(float seconds) override { ProcessSlice(seconds); }

  const evector<TObject *> &GetQueue() const { return Queue; }
  const evector<TObject *> &GetSlice() const { return Slice; }
  std::uint32_t GetCursor() const { return Cursor; }
  float GetCycleStart() const { return CycleStart; }

protected:
  // Start of the current pass in simulation seconds; negative before the first run.
  float CycleStart = -1.0f;
  // Index of the first object of the queue not processed in this pass.
  std::uint32_t Cursor = 0;
  evector<TObject *> Queue;
  // The objects of the run being processed; an entry becomes null when its object leaves.
  evector<TObject *> Slice;
};

} // namespace Qelvane::IA
