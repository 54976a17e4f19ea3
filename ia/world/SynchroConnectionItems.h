// The hand-over items through which the command manager tells the display thread, the only one
// that talks to the network engine, about trouble with the session: the players whose turn data
// is late (an empty set: nobody is late any more), and a session left because an invitation was
// accepted elsewhere. Both are built on the simulation thread and do their work in AfterExecute
// on the display thread, then delete themselves.
#pragma once

#include "application/sync/SynchronisationItem3D.h"
#include "network/NetworkEngine.h"

namespace Qelvane::IA {

class TSynchroConnectionProblemImpl final : public TSynchronisationItem3D {
public:
  // Copies the manager's waiting set.
  explicit TSynchroConnectionProblemImpl(const Network::TPlayerWaitSet &players)
      : Players(players) {}

  // Tells every connection listener of the engine the set (value 0) and, when the set is not
  // empty, asks for the players' connections to be validated.
  void AfterExecute() override;
  const Network::TPlayerWaitSet &GetPlayers() const { return Players; }

private:
  Network::TPlayerWaitSet Players;
};

class TSynchroConnectionForceLeaveSession final : public TSynchronisationItem3D {
public:
  // The reason given to the engine for leaving.
  static constexpr std::int32_t kLeaveReason = 113;

  // Asks the engine to leave the session.
  void AfterExecute() override;
};

} // namespace Qelvane::IA
