// The hand-over item through which the command manager tells the display thread, the only one
// that talks to the network engine, which players' turn data is late (an empty set: nobody is
// late any more). Built on the simulation thread, it does its work in AfterExecute on the display
// thread, then deletes itself.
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

} // namespace Qelvane::IA
