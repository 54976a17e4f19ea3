// The first working state of a unit made inside a building: it drives the unit out along the
// building's exit and unlinks it from the building once outside.
#pragma once

#include "ia/states/UniteState.h"

#include <cstdint>

namespace Qelvane::IA {

class TUniteStateKordane_GoOutOfBuilding : public TUniteState {
public:
  // Bytes of the saved record: the unit state's, then the request identifier.
  static constexpr std::uint32_t kRecordBytes = 10;
  // The limit the exit path is built with (the largest 16-bit unsigned value).
  static constexpr std::uint32_t kExitPathLimit = 65535;

  explicit TUniteStateKordane_GoOutOfBuilding(IUnitStateStack *module);
  // Moves along the one-segment path between the building's two exit points (movement kind 1).
  void Start() override;
  // Event 2: the unit is out; unlinked, move-finished signal, end (handled). Others are not.
  bool OnEvent(std::int32_t kind, const TStateMachineEventParameters *parameters) override;

  void FillState(TStream &stream) override;
  // The mirror; a record cut short leaves the identifier.
  void LoadState(TStream &stream) override;
  using TUniteState::FillState;
  using TUniteState::LoadState;

  std::int32_t GetRequestId() const { return RequestId; }

private:
  std::int32_t RequestId = -1;
};

} // namespace Qelvane::IA
