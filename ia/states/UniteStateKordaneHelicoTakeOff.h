// The take-off of a helicopter: the rotor spins up (faster when it was stopped only a moment
// ago), then the unit lifts off near the ground and hovers, and the state ends so that the order
// or the automatic behaviour below it runs. The spin-up is counted in simulation ticks and the
// ticks still to run are saved, so a take-off restored from a save lifts off at the same tick.
#pragma once

#include "ia/states/UniteState.h"

#include <cstdint>

namespace Qelvane::IA {

class TUniteStateKordane_HelicoTakeOffPropellerAdjustment : public TUniteState {
public:
  // Simulation ticks per second (the tick is 0.2 s).
  static constexpr float kTicksPerSecond = 5.0f;
  // The shortest spin-up, in seconds.
  static constexpr float kMinimumSeconds = 1.0f;
  // No spin-up scheduled.
  static constexpr std::int32_t kNotScheduled = -1;
  // The update row the spin-up is counted in (the unit states' row).
  static constexpr std::uint32_t kUpdateRow = 0;
  // Bytes of the saved record: the unit state's, then the ticks still to run.
  static constexpr std::uint32_t kRecordBytes = 10;

  explicit TUniteStateKordane_HelicoTakeOffPropellerAdjustment(IUnitStateStack *module);
  ~TUniteStateKordane_HelicoTakeOffPropellerAdjustment() override;

  // Spins the rotor up and schedules the lift-off after the whole ticks of the spin-up.
  void Start() override;
  // Lifts off once the scheduled tick is reached.
  void OnTick() override;
  // A state above ended: the take-off ends too.
  void OnOrderFinished() override { Finish(); }
  // Cancels the scheduled lift-off.
  void OnLeave() override;
  // A restored take-off with ticks to run is scheduled again.
  void ReconnectSignals() override;
  // Flight level 2, hovering, end.
  void PropellerAdjusted();

  void FillState(TStream &stream) override;
  void LoadState(TStream &stream) override;
  using TUniteState::FillState;
  using TUniteState::LoadState;

  // The ticks still to run before the lift-off; kNotScheduled when none is scheduled.
  std::int32_t GetRemainingTicks() const;
  // The spin-up in ticks: the start-up time less what remained of a recent spin-down (at least
  // one second), in whole ticks.
  static std::int32_t SpinUpTicks(float startSeconds, float stopSeconds, float sinceLanding);

private:
  void Schedule();
  void Unschedule();

  static std::int32_t Now();

  // The world tick of the lift-off (kNotScheduled for none).
  std::int32_t LiftOffTick = kNotScheduled;
  // Read from a save, turned into the lift-off tick once loading ended.
  std::int32_t LoadedRemainingTicks = kNotScheduled;
  bool Scheduled = false;
};

} // namespace Qelvane::IA
