#include "ia/teams/TeamMoneyAccount.h"

#include "ia/modules/PiggyBank.h"

namespace Qelvane::IA {

std::unique_ptr<ITeamMoneyAccount> MakeTeamMoneyAccount(TTeam &owner) {
  return std::make_unique<TPiggyBank>(&owner);
}

} // namespace Qelvane::IA
