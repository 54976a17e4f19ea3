// A side of the battle. Messages and saves name a team by pointer in memory and by its networkable
// id on disk and on the wire; dispatch trees order teams by their number, never by address, so the
// delivery order is the same on every machine. A side enters the world's networkable database when
// it is made (player commands find it there), so the world must exist before its sides.
// A side is killable: the world holds it in its side lists and forgets it when it dies.
#pragma once

#include "core/memory/Killable.h"
#include "core/runtime/QelString.h"
#include "ia/data/Networkable.h"
#include "ia/teams/TeamStats.h"

#include <cstdint>

namespace Qelvane::IA {

class TTeam;

// Told when the local player's side changes (the side's interface listener).
class ITeamPlayerListener {
public:
  virtual ~ITeamPlayerListener() = default;
  // The world's local side became the given side.
  virtual void OnLocalSideChanged(TTeam *localSide) = 0;
};

class TTeam : public TNetworkable {
public:
  // The state of a side that still plays.
  static constexpr std::int32_t kStateActive = 6;

  // A side with a new networkable id (none while no world exists).
  explicit TTeam(std::int32_t teamNumber = 0) : TNetworkable(true), TeamNumber(teamNumber) {}
  // The load path: a side under its saved networkable id.
  TTeam(std::int32_t teamNumber, std::int32_t objectId)
      : TNetworkable(objectId, true), TeamNumber(teamNumber) {}

  const char *GetDebugName() const override { return "TTeam"; }

  std::int32_t GetTeamNumber() const { return TeamNumber; }
  void SetTeamNumber(std::int32_t teamNumber) { TeamNumber = teamNumber; }
  // Sides of one coalition are allies.
  std::int32_t GetCoalition() const { return Coalition; }
  void SetCoalition(std::int32_t coalition) { Coalition = coalition; }
  std::int32_t GetState() const { return State; }
  void SetState(std::int32_t state) { State = state; }
  bool IsActive() const { return State == kStateActive; }
  // Index into the player colours.
  std::int32_t GetColourIndex() const { return ColourIndex; }
  void SetColourIndex(std::int32_t index) { ColourIndex = index; }
  // The player option committed for this side.
  std::int32_t GetPlayerOption() const { return PlayerOption; }
  void SetPlayerOption(std::int32_t option) { PlayerOption = option; }
  // The name of the player who plays the side (8-bit text, as the session gives it).
  const TQelString<char> &GetPlayerName() const { return PlayerName; }
  void SetPlayerName(const TQelString<char> &name) { PlayerName = name; }
  // The side's match statistics; never null.
  TTeamStats *GetBookkeeping() { return &Bookkeeping; }
  const TTeamStats *GetBookkeeping() const { return &Bookkeeping; }
  // Not owned; null when no interface follows the side.
  ITeamPlayerListener *GetPlayerListener() const { return PlayerListener; }
  void SetPlayerListener(ITeamPlayerListener *listener) { PlayerListener = listener; }

private:
  std::int32_t TeamNumber;
  std::int32_t Coalition = 0;
  std::int32_t State = 0;
  std::int32_t ColourIndex = 0;
  std::int32_t PlayerOption = 0;
  ITeamPlayerListener *PlayerListener = nullptr;
  TQelString<char> PlayerName;
  TTeamStats Bookkeeping;
};

} // namespace Qelvane::IA
