// The pacing of simulation ticks on the main thread, against a model written here from the
// pacing rules (not from the queue's code): every field is compared after every notice over
// seeded random arrival times, speed changes and resets.
#include "application/sync/tests/SyncTestSupport.h"

#include <algorithm>
#include <deque>
#include <random>

namespace Qelvane::SyncTest {
namespace {

// The pacing rules, step by step. The window keeps its samples oldest first.
struct TPacingModel {
  explicit TPacingModel(float period)
      : TickPeriod(period), TickDisplayTime(TickPeriod), AverageTickDuration(TickPeriod),
        DisplayInterval(TickPeriod), Window(50, TickPeriod) {}

  enum class EPath { Reset, Late, Lagging, Ahead };

  EPath Notice(double now, float speed) {
    EPath path;
    if (ResetPending) {
      ResetPending = false;
      path = EPath::Reset;
      DisplayInterval = TickPeriod;
      Window.assign(50, TickPeriod);
      const double candidate = Lead + DisplayInterval + now;
      if (candidate > TickDisplayTime) {
        PreviousTickDisplayTime = std::max(PreviousTickDisplayTime + candidate - TickDisplayTime,
                                           candidate - DisplayInterval);
        TickDisplayTime = candidate;
      } else {
        TickDisplayTime += 0.01;
      }
    } else {
      Slack = TickDisplayTime - now;
      const double ahead = Slack - Lead;
      float measured = float(now - LastTickTime);
      measured = std::min(measured, 2.0f);
      if (SpeedSnapshot != speed) {
        Window.assign(1, AverageTickDuration);
      } else {
        if (Window.size() == 50) {
          Window.pop_front();
        }
        Window.push_back(measured);
        double sum = 0;
        for (double sample : Window) {
          sum += sample;
        }
        AverageTickDuration = sum / double(Window.size());
      }
      if (ahead < 0) {
        if (Slack < 0) {
          path = EPath::Late;
          TickDisplayTime = now;
          Lead = 0.5;
          DisplayInterval = AverageTickDuration + 0.25;
          OnTimeCount = 0;
        } else {
          path = EPath::Lagging;
          OnTimeCount += 1;
          DisplayInterval = AverageTickDuration - double(float(ahead * 0.2));
        }
        DisplayInterval = std::min(DisplayInterval, 4.0);
      } else {
        path = EPath::Ahead;
        OnTimeCount += 1;
        const double k = Slack < 1.0 ? 0.05 : 0.2;
        DisplayInterval = std::max(AverageTickDuration - double(float(ahead * k)), 0.01);
      }
      if (OnTimeCount > 10) {
        Lead = 0.15;
      }
      PreviousTickDisplayTime = TickDisplayTime;
      TickDisplayTime += DisplayInterval;
    }
    SimulationTime += TickPeriod;
    LastTickTime = now;
    SpeedSnapshot = speed;
    return path;
  }

  double InterpolationTime(double now) const {
    return SimulationTime + TickPeriod * std::min(1.0, (now - LastTickTime) / AverageTickDuration);
  }

  double TickPeriod;
  bool ResetPending = true;
  double TickDisplayTime;
  double PreviousTickDisplayTime = 0;
  double AverageTickDuration;
  double LastTickTime = 0;
  double SimulationTime = 0;
  float SpeedSnapshot = 1.0f;
  double DisplayInterval;
  double Slack = 0;
  double Lead = 0.15;
  std::uint32_t OnTimeCount = 0;
  std::deque<double> Window;
};

constexpr double kPacingTolerance = 1e-9;

void ExpectSamePacing(const TSynchronisationQueue::TTickPacing &queue, const TPacingModel &model) {
  EXPECT_EQ(queue.ResetPending, model.ResetPending);
  EXPECT_NEAR(queue.TickDisplayTime, model.TickDisplayTime, kPacingTolerance);
  EXPECT_NEAR(queue.PreviousTickDisplayTime, model.PreviousTickDisplayTime, kPacingTolerance);
  EXPECT_NEAR(queue.AverageTickDuration, model.AverageTickDuration, kPacingTolerance);
  EXPECT_EQ(queue.LastTickTime, model.LastTickTime);
  EXPECT_NEAR(queue.SimulationTime, model.SimulationTime, kPacingTolerance);
  EXPECT_EQ(queue.SpeedSnapshot, model.SpeedSnapshot);
  EXPECT_NEAR(queue.DisplayInterval, model.DisplayInterval, kPacingTolerance);
  EXPECT_NEAR(queue.Slack, model.Slack, kPacingTolerance);
  EXPECT_EQ(queue.Lead, model.Lead);
  EXPECT_EQ(queue.OnTimeCount, model.OnTimeCount);
  EXPECT_EQ(queue.SampleCount, model.Window.size());
}

using TickPacing = SynchronisationFixture;

TEST_F(TickPacing, FollowsTheModelOverRandomArrivalsSpeedsAndResets) {
  const float speeds[] = {1.0f, 0.5f, 2.0f, 4.0f};
  for (std::uint32_t seed : {1u, 7u, 2024u, 99991u}) {
    SCOPED_TRACE(seed);
    delete Queue;
    Queue = TSynchronisationQueue::CreateQueue(0.2f);
    Queue->SetTimeSource(&Time);
    TPacingModel model(0.2f);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    double now = 0.5;
    float speed = 1.0f;
    int late = 0;
    for (int notice = 0; notice < 3000 && !HasFailure(); ++notice) {
      const double draw = unit(random);
      // Mostly regular ticks with jitter, some bursts, some stalls (longer than 2 s sometimes).
      now += draw < 0.80   ? 0.2 * (0.6 + 0.8 * unit(random))
             : draw < 0.92 ? 0.02 * unit(random)
                           : 3.5 * unit(random);
      if (unit(random) < 0.02) {
        speed = speeds[random() % 4];
      }
      if (unit(random) < 0.01) {
        Queue->RequestTimingReset();
        model.ResetPending = true;
      }
      Time.Now = now;
      Time.Speed = speed;
      Queue->UpdateIATickTiming();
      const TPacingModel::EPath path = model.Notice(now, speed);
      ExpectSamePacing(Queue->GetTickPacing(), model);
      const double interval = Queue->GetTickPacing().DisplayInterval;
      if (path == TPacingModel::EPath::Late) {
        ++late;
        EXPECT_EQ(Queue->GetTickPacing().Lead, 0.5);
        EXPECT_LE(interval, 4.0);
      } else if (path == TPacingModel::EPath::Ahead) {
        EXPECT_GE(interval, 0.01);
      }
      // Presentation asks for the interpolation time between notices.
      for (double offset : {0.0, 0.05 * unit(random), 0.3 * unit(random), 5.0}) {
        Time.Now = now + offset;
        const double interpolated = Queue->GetIAInterpolationTime();
        EXPECT_NEAR(interpolated, model.InterpolationTime(now + offset), kPacingTolerance);
        EXPECT_LE(interpolated, Queue->GetSimulationTime() + Queue->GetTickPacing().TickPeriod);
      }
    }
    EXPECT_GT(late, 0) << "the random arrivals must include late ticks";
  }
}

TEST_F(TickPacing, FirstNoticeResetsTheDisplayTimes) {
  const double period = double(0.2f);
  Time.Now = 1.0;
  Queue->UpdateIATickTiming();
  const TSynchronisationQueue::TTickPacing pacing = Queue->GetTickPacing();
  const double candidate = 0.15 + period + 1.0;
  EXPECT_FALSE(pacing.ResetPending);
  EXPECT_DOUBLE_EQ(pacing.TickDisplayTime, candidate);
  EXPECT_DOUBLE_EQ(pacing.PreviousTickDisplayTime, candidate - period);
  EXPECT_EQ(pacing.DisplayInterval, period);
  EXPECT_EQ(pacing.SampleCount, 50u);
  EXPECT_EQ(pacing.SimulationTime, period);
  EXPECT_EQ(pacing.LastTickTime, 1.0);
  // A reset that finds the display already ahead (the game was paused) only nudges it.
  Queue->RequestTimingReset();
  Time.Now = 1.0;
  Queue->UpdateIATickTiming();
  EXPECT_DOUBLE_EQ(Queue->GetTickDisplayTime(), candidate + 0.01);
  EXPECT_DOUBLE_EQ(Queue->GetPreviousTickDisplayTime(), candidate - period);
}

TEST_F(TickPacing, LongIntervalsCountAsTwoSecondsAndSpeedChangesRestartTheWindow) {
  const double period = double(0.2f);
  Time.Now = 1.0;
  Queue->UpdateIATickTiming();
  Time.Now = 6.0;
  Queue->UpdateIATickTiming();
  const double average = (49 * period + 2.0) / 50;
  EXPECT_NEAR(Queue->GetTickPacing().AverageTickDuration, average, 1e-12);
  Time.Speed = 2.0f;
  Time.Now = 6.1;
  Queue->UpdateIATickTiming();
  EXPECT_EQ(Queue->GetTickPacing().SampleCount, 1u);
  EXPECT_NEAR(Queue->GetTickPacing().AverageTickDuration, average, 1e-12);
  EXPECT_EQ(Queue->GetTickPacing().SpeedSnapshot, 2.0f);
  Time.Now = 6.2;
  Queue->UpdateIATickTiming();
  EXPECT_EQ(Queue->GetTickPacing().SampleCount, 2u);
  EXPECT_NEAR(Queue->GetTickPacing().AverageTickDuration, (average + double(float(0.1))) / 2, 1e-7);
}

TEST_F(TickPacing, LeadGrowsWhenTicksFallBehindAndRecoversAfterElevenOnTime) {
  Time.Now = 1.0;
  Queue->UpdateIATickTiming();
  Time.Now = Queue->GetTickDisplayTime() + 0.3;
  Queue->UpdateIATickTiming();
  EXPECT_EQ(Queue->GetTickPacing().Lead, 0.5);
  EXPECT_EQ(Queue->GetTickPacing().OnTimeCount, 0u);
  EXPECT_EQ(Queue->GetPreviousTickDisplayTime(), Time.Now);
  for (int onTime = 1; onTime <= 11; ++onTime) {
    Time.Now = Queue->GetTickDisplayTime() - 0.01;
    Queue->UpdateIATickTiming();
    EXPECT_EQ(Queue->GetTickPacing().Lead, onTime <= 10 ? 0.5 : 0.15) << onTime;
  }
}

// The tick notice itself: posted by the simulation, after-executed on the main thread, where it
// feeds the pacing and goes back to its pool.
TEST_F(TickPacing, TickNoticesFeedThePacingAndGoBackToTheirPool) {
  Time.Now = 2.0;
  new TSynchronisationItem_ChangeIATick();
  new TSynchronisationItem_ChangeIATick();
  EXPECT_EQ(LiveTickNotices(), 2);
  ASSERT_TRUE(HandOver3D());
  ASSERT_TRUE(HandOverIA());
  EXPECT_EQ(Queue->GetSimulationTime(), 0.0);
  ASSERT_TRUE(HandOver3D());
  EXPECT_DOUBLE_EQ(Queue->GetSimulationTime(), 2 * double(0.2f));
  EXPECT_FALSE(Queue->GetTickPacing().ResetPending);
  EXPECT_EQ(LiveTickNotices(), 0);
}

} // namespace
} // namespace Qelvane::SyncTest
