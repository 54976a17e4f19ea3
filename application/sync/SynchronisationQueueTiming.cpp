// The tick pacing of TSynchronisationQueue: when each simulation tick is shown on the main thread.
// The display time of the latest tick runs ahead of the notices' arrivals by a lead; each new
// tick is shown one average interval after the previous one, shortened or stretched to bring the
// lead back to its target; a simulation that fell behind restarts the display from now with a
// larger lead, which returns to normal once notices arrive in time again.
#include "application/sync/SynchronisationQueue.h"

#include <algorithm>

namespace Qelvane {

namespace {

// Lead kept in normal play, and the larger lead taken after the display overtook the simulation.
constexpr double kTickPacingNormalLead = 0.15;
constexpr double kTickPacingBehindLead = 0.5;
// Notices in a row that must arrive in time before the lead returns to normal.
constexpr std::uint32_t kTickPacingOnTimeNoticesToRecover = 10;
// Extra display time given to the tick after the simulation fell behind.
constexpr double kTickPacingBehindExtraInterval = 0.25;
// Share of the lead error corrected per tick: strongly when the display lags the lead or is far
// ahead (a second or more), gently when it is just ahead.
constexpr double kTickPacingStrongCorrection = 0.2;
constexpr double kTickPacingGentleCorrection = 0.05;
constexpr double kTickPacingFarAheadSlack = 1.0;
// Bounds of one tick's display interval.
constexpr double kTickPacingLongestInterval = 4.0;
constexpr double kTickPacingShortestInterval = 0.01;
// A measured interval counts for at most this long (a pause in the debugger, a loading hitch).
constexpr float kTickPacingLongestSample = 2.0f;
// How far the display time moves when a reset finds it already ahead.
constexpr double kTickPacingResetNudge = 0.01;

} // namespace

void TSynchronisationQueue::UpdateIATickTiming() {
  const double now = TimeSource->GetGameTime();
  const float speed = TimeSource->GetGameSpeed();
  if (ResetPending) {
    ResetPending = false;
    ResetTiming(now);
  } else {
    Slack = TickDisplayTime - now;
    const double ahead = Slack - Lead;
    const float measured = static_cast<float>(now - LastTickTime);
    AverageTickDuration = AddSample(measured, speed);
    if (ahead < 0) {
      if (Slack < 0) {
        TickDisplayTime = now;
        Lead = kTickPacingBehindLead;
        DisplayInterval = AverageTickDuration + kTickPacingBehindExtraInterval;
        OnTimeCount = 0;
      } else {
        ++OnTimeCount;
        DisplayInterval =
            AverageTickDuration - static_cast<float>(ahead * kTickPacingStrongCorrection);
      }
      DisplayInterval = std::min(DisplayInterval, kTickPacingLongestInterval);
    } else {
      ++OnTimeCount;
      const double correction = Slack < kTickPacingFarAheadSlack ? kTickPacingGentleCorrection
                                                                 : kTickPacingStrongCorrection;
      DisplayInterval = AverageTickDuration - static_cast<float>(ahead * correction);
      DisplayInterval = std::max(DisplayInterval, kTickPacingShortestInterval);
    }
    if (OnTimeCount > kTickPacingOnTimeNoticesToRecover) {
      Lead = kTickPacingNormalLead;
    }
    PreviousTickDisplayTime = TickDisplayTime;
    TickDisplayTime += DisplayInterval;
  }
  SimulationTime += TickPeriod;
  LastTickTime = now;
  SpeedSnapshot = speed;
}

void TSynchronisationQueue::ResetTiming(double now) {
  DisplayInterval = TickPeriod;
  Samples.ClearKeepingStorage();
  Samples.Resize(SampleWindowSize, TickPeriod);
  SamplePosition = 0;
  const double candidate = Lead + DisplayInterval + now;
  if (candidate > TickDisplayTime) {
    PreviousTickDisplayTime = std::max(PreviousTickDisplayTime + candidate - TickDisplayTime,
                                       candidate - DisplayInterval);
    TickDisplayTime = candidate;
  } else {
    TickDisplayTime += kTickPacingResetNudge;
  }
}

double TSynchronisationQueue::AddSample(float duration, float speed) {
  duration = std::min(duration, kTickPacingLongestSample);
  if (SpeedSnapshot != speed) {
    // Intervals measured at another speed say nothing about this one: start again from the mean.
    Samples.ClearKeepingStorage();
    Samples.push_back(AverageTickDuration);
    SamplePosition = 0;
    return AverageTickDuration;
  }
  if (Samples.size() < SampleWindowSize) {
    Samples.push_back(duration);
  } else {
    Samples[SamplePosition] = duration;
    SamplePosition = (SamplePosition + 1) % SampleWindowSize;
  }
  double sum = 0;
  for (double sample : Samples) {
    sum += sample;
  }
  return sum / Samples.size();
}

double TSynchronisationQueue::GetIAInterpolationTime() const {
  const double elapsed = TimeSource->GetGameTime() - LastTickTime;
  return SimulationTime + TickPeriod * std::min(1.0, elapsed / AverageTickDuration);
}

TSynchronisationQueue::TTickPacing TSynchronisationQueue::GetTickPacing() const {
  return TTickPacing{
      ResetPending, TickPeriod,     TickDisplayTime, PreviousTickDisplayTime, AverageTickDuration,
      LastTickTime, SimulationTime, SpeedSnapshot,   DisplayInterval,         Slack,
      Lead,         OnTimeCount,    Samples.size()};
}

} // namespace Qelvane
