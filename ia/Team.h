// A side of the battle. Messages and saves name a team by pointer in memory and by its saveable
// id on disk; dispatch trees order teams by their number, never by address, so the delivery order
// is the same on every machine. Team code enters its teams in the world's saveable database.
#pragma once

#include "ia/data/AbstractSaveable.h"

#include <cstdint>

namespace Qelvane::IA {

class TTeam : public TAbstractSaveable {
public:
  explicit TTeam(std::int32_t teamNumber = 0) : TeamNumber(teamNumber) {}

  std::int32_t GetTeamNumber() const { return TeamNumber; }
  void SetTeamNumber(std::int32_t teamNumber) { TeamNumber = teamNumber; }

private:
  std::int32_t TeamNumber;
};

} // namespace Qelvane::IA
