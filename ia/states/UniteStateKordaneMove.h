// The working state that moves a unit to a position: it asks the unit's movement handler for a
// path and ends when the handler reports that this very request ended (each request carries a
// fresh identifier, so the report of an older request is not taken for it). A sub-order pushed
// above it (a still attack) suspends the move, which starts again when the sub-order ends.
#pragma once

#include "ia/states/UnitStateServices.h"
#include "ia/states/UniteStateKordaneOrderPlayer.h"

#include <cstdint>

namespace Qelvane::IA {

class TUniteStateKordane_Move : public TUniteStateKordane_OrderPlayer {
public:
  // Bytes of the saved record: the order player's, destination and request identifier.
  static constexpr std::uint32_t kRecordBytes = TUniteStateKordane_OrderPlayer::kRecordBytes + 16;
  // The identifier before the first request.
  static constexpr std::int32_t kNoRequest = -1;

  explicit TUniteStateKordane_Move(IUnitStateStack *module);

  // As InitOrder, then stores the destination, listens and starts the move.
  void InitWithPosition(std::int32_t mode, const Vector3 &position, std::int32_t movementKind,
                        std::uint8_t noAuto) override;
  // Event 2 for the stored request finishes the move (handled); nothing else is handled.
  bool OnEvent(std::int32_t kind, const TStateMachineEventParameters *parameters) override;
  // The sub-order ended: the move starts again with a new request.
  void OnSubOrderFinished() override { StartMove(); }
  // A new request towards the destination.
  virtual void StartMove();
  // Unless a sub-order runs: the move-finished signal, then the state ends.
  virtual void OnMoveFinished(const TStateMachineEventParameters *parameters);

  void FillState(TStream &stream) override;
  // The mirror; a record cut short leaves the fields read so far.
  void LoadState(TStream &stream) override;
  using TUniteStateKordane_OrderPlayer::FillState;
  using TUniteStateKordane_OrderPlayer::LoadState;

  const Vector3 &GetDestination() const { return Destination; }
  std::int32_t GetRequestId() const { return RequestId; }

  // The request identifier an end-of-move or progress event carries; false for another event.
  static bool ReadRequestId(const TStateMachineEventParameters *parameters, std::int32_t &id);
  // Gameplay signal 5 of the unit: its move is finished.
  static void EmitMoveFinished(TBaseUnite &unit);

protected:
  // Starts a request of the kind towards the destination under a new identifier.
  void Request(TUnitMoveRequest::EKind kind, bool flags);
  void SetDestination(const Vector3 &position) { Destination = position; }

private:
  Vector3 Destination{};
  std::int32_t RequestId = kNoRequest;
};

} // namespace Qelvane::IA
