// A side's money as the side itself uses it: read, set and add whole units, drop the pending
// purchases, and save the account inside the side's state. The side owns one account, made by
// the factory below; until the full money account (reservations, signals, alliance shares)
// serves this interface, the factory makes a plain account that keeps the same save bytes:
// real and shown amounts in 1/840 units, the linked byte, the reservation counter and the
// reservations.
#pragma once

#include <cstdint>
#include <memory>

namespace Qelvane::IA {

class TSaveReader;
class TSaveWriter;
class TTeam;

class ITeamMoneyAccount {
public:
  // A whole unit of money is stored as this many parts, so shares among up to eight divide.
  static constexpr std::int64_t kPartsPerUnit = 840;

  virtual ~ITeamMoneyAccount() = default;
  // The real money, in whole units.
  virtual std::int32_t GetMoney() const = 0;
  // Sets the real money; false, and nothing changed, when the amount is negative, out of the
  // account's range, or below what pending purchases reserved.
  virtual bool SetMoney(std::int32_t money) = 0;
  // Adds a positive amount; false, and nothing changed, for any other or one out of range.
  virtual bool AddMoney(std::int32_t amount) = 0;
  // Gives every pending reservation back to the shown amount and forgets it.
  virtual void DropReservations() = 0;
  virtual void FillState(TSaveWriter &writer) const = 0;
  // Reads what FillState wrote; false for damaged bytes.
  virtual bool LoadState(TSaveReader &reader) = 0;
};

// The account a new side gets (empty).
std::unique_ptr<ITeamMoneyAccount> MakeTeamMoneyAccount(TTeam &owner);

} // namespace Qelvane::IA
