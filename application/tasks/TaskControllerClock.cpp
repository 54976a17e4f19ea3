#include "application/tasks/TaskControllerClock.h"

#include <algorithm>

namespace Qelvane {

void TTaskControllerClock::Advance(double step) {
  if (!Smoothed) {
    Seconds += step;
    ++Turn;
    return;
  }
  RawTime += step;
  if (HistoryCount < HistorySize) {
    History[HistoryCount++] = RawTime;
  } else {
    History[HistoryIndex] = RawTime;
    HistoryIndex = (HistoryIndex + 1) % HistorySize;
  }
  if (HistoryCount == 1) {
    return;
  }
  const double *const begin = History;
  const double *end = History + HistoryCount;
  const double largest = *std::max_element(begin, end);
  const double smallest = *std::min_element(begin, end);
  Seconds += (largest - smallest) / double(HistoryCount - 1);
  ++Turn;
}

} // namespace Qelvane
