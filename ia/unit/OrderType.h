// The kinds of order a unit takes. Every order reaches a unit through its order entry with one of
// these values; the state machine keeps it as the current order and its states interpret it. The
// values are part of player commands and saves, so they never change.
#pragma once

#include <cstdint>

namespace Qelvane::IA {

struct TOrderType {
  enum Type : std::int32_t {
    FollowFormation = 0,
    Land = 1,
    Bombarder = 2,
    Parachuter = 3,
    Move = 4,
    Voir = 5,
    Attack = 6,
    Replier = 7,
    Capture = 8,
    DoNothing = 9,
    Stop = 10,
    PositionInterdite = 11,
    LoadIntoTransport = 12,
    LoadUnit = 13,
    UnloadFromTransport = 14,
    MergeCompany = 15,
    MoveAndAttack = 16,
    FollowUnit = 17,
    GoUp = 18,
    GoDown = 19,
    Shoot = 20,
    SplitCompany = 21,
    SupplyUnit = 22,
    AskForSupply = 23,
    GoGetSupply = 24,
    RegroupCompany = 25,
    Rout = 26,
    StandBy = 27,
    GenericLoadUnit = 28,
    AskedForSupply = 29,
    // The number of kinds.
    Length = 30,
  };

  // The kind's name; "Length" for the count. Any other value shows a "Quit game ?" box naming it
  // and answers "INVALID ORDER".
  static const char *ToString(std::int32_t value);
};

} // namespace Qelvane::IA
