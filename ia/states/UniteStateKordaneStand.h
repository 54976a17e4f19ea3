// The root state of a unit: it reads the unit's current order each time it is current again and
// pushes the interpreter of that order (or the take-off first, for a helicopter on the ground).
// With nothing to do it is idle, and at each target-finding pass it checks the unit's fuel
// (replacing itself by the out-of-fuel states) and may start the automatic behaviour. It holds
// every event while states lie above it, so that nothing below it ever hears one.
#pragma once

#include "ia/states/UnitStateServices.h"
#include "ia/states/UniteStateDoNothing.h"

#include <cstdint>

namespace Qelvane::IA {

class TUniteStateKordane_Stand : public TUniteState_DoNothing {
public:
  // Bytes of the saved record: the unit state's, then the interpreting and idle bytes.
  static constexpr std::uint32_t kRecordBytes = 8;

  explicit TUniteStateKordane_Stand(IUnitStateStack *module);

  // Start and the end of the states above: InterpretCurrentOrder.
  void Restart() override { InterpretCurrentOrder(); }
  // Event 3 interprets the order when current; event 12 resumes a flying helicopter's goal; every
  // event is held while states lie above.
  bool OnEvent(std::int32_t kind, const TStateMachineEventParameters *parameters) override;
  // A new DoNothing or StandBy order is reported to the unit's company; always handled.
  bool Execute() override;
  // The fuel check, then the automatic behaviour when idle.
  void OnTargetFinderDone() override;

  // Pushes the interpreter of the current order (nothing for DoNothing) and updates the flags.
  void InterpretCurrentOrder();
  // Asks the automatic-behaviour chooser and hands a candidate the company decides on to it.
  void TryAutomaticBehaviour();
  // Runs the candidate through the automatic-behaviour state.
  void StartAutomaticBehaviour(const TAutomaticCandidate &candidate);

  void FillState(TStream &stream) override;
  // The mirror; a record cut short leaves the fields read so far.
  void LoadState(TStream &stream) override;
  using TUniteState_DoNothing::FillState;
  using TUniteState_DoNothing::LoadState;

  // A DoNothing or StandBy order of a unit in a company is posted to the company.
  static void ReportIdleOrder(TBaseUnite &unit);

  bool IsInterpreting() const { return Interpreting != 0; }
  bool IsIdleForAutomatic() const { return Idle != 0; }

private:
  // Pushes a state of the identifier; a state the factory cannot make gives the unit
  // DoNothing and leaves the root idle.
  TUniteState *PushOrDrop(std::uint16_t id);
  // The out-of-fuel check; true when the root was replaced.
  bool CheckFuel();

  std::uint8_t Interpreting = 0;
  std::uint8_t Idle = 0;
};

} // namespace Qelvane::IA
