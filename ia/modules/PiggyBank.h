// A side's money account. It holds the money the side really has and the money the interface
// shows as spendable: the real money less what pending purchases reserved. Production reserves a
// price when an item is queued and validates the reservation when it is paid; income comes from
// the rules, timed sources and scripts, and may be shared among allied sides. Listeners hear of
// every change through the account's signal pack, in whole money units.
//
// Amounts are stored in fixed point, one money unit as 840, so that a gift shared among up to
// eight allies divides exactly; interfaces take and give whole units (stored / 840, truncated).
// Stored amounts are 32-bit, as saved; every change is computed in 64 bits, and one whose result
// would leave 32 bits is refused and changes nothing. Simulation thread only.
#pragma once

#include "core/runtime/Vector.h"
#include "ia/data/PackSignauxPiggyBank.h"
#include "ia/teams/TeamMoneyAccount.h"

#include <cstdint>

namespace Qelvane {
class TStream;
}

namespace Qelvane::IA {

class TBaseUnite;
class TTeam;
class TSaveReader;
class TSaveWriter;

class TPiggyBank final : public ITeamMoneyAccount {
public:
  // The score origin under which changes of the real money reach the side's score.
  static constexpr std::int32_t kMoneyScoreOrigin = 3;
  // The income kind of starting money, which is neither recorded nor counted.
  static constexpr std::int32_t kStartingMoneyKind = 3;

  struct TReservation {
    std::int32_t Id;
    std::int32_t Amount;
  };

  // The account of the side (may be null in tests), with the initial money when it is not
  // negative and fits.
  explicit TPiggyBank(TTeam *team, std::int32_t initialMoney = 0);
  TPiggyBank(const TPiggyBank &) = delete;
  TPiggyBank &operator=(const TPiggyBank &) = delete;

  // --- Amounts ---
  // The real money in whole units.
  std::int32_t GetMoney() const override { return GetNiveauReel(); }
  // The real and the spendable money in whole units ("niveau_reel", "niveau_interface").
  std::int32_t GetNiveauReel() const { return std::int32_t(Reel / kPartsPerUnit); }
  std::int32_t GetNiveauInterface() const { return std::int32_t(Interface / kPartsPerUnit); }
  // The stored amounts (units times 840).
  std::int32_t GetStoredReel() const { return Reel; }
  std::int32_t GetStoredInterface() const { return Interface; }
  // Purchases go through reservations ("linked_interface"); off: paid at once.
  bool GetLinkedInterface() const { return LinkedInterface; }
  void SetLinkedInterface(bool linked) { LinkedInterface = linked; }
  const evector<TReservation> &GetReservations() const { return Reservations; }
  std::int32_t GetReservationCounter() const { return ReservationCounter; }
  TTeam *GetTeam() const { return Team; }

  // --- Changes ---
  // Sets the real money; the spendable money moves by the same difference. Refused (false) for a
  // negative amount, one that does not fit, or one under what is reserved; setting the amount
  // held answers true and changes nothing.
  bool SetMoney(std::int32_t money) override;
  // Adds a positive amount to both; zero, negative and overflowing amounts are refused.
  bool AddMoney(std::int32_t amount) override;
  // A gift of a positive amount of the income kind (4: command points), split evenly among the
  // side and its allies still in play when the side shares money. Unless noStatistics or the
  // kind of starting money, the side's statistics count the whole amount.
  void AddMoneySharedWithAlliance(std::int32_t amount, std::int32_t kind, TBaseUnite *unit,
                                  bool noStatistics);
  // Starting money: a gift of the starting kind.
  void AddMoneyWhenStartingGame(std::int32_t amount) {
    AddMoneySharedWithAlliance(amount, kStartingMoneyKind, nullptr, false);
  }

  // --- Purchases ---
  // Reserves the amount and answers its identifier (from 1, growing); 0 when not linked or the
  // amount is negative or does not fit. Callers compare the price with the spendable money first.
  std::int32_t Reserve(std::int32_t amount);
  // Pays the amount: in linked mode against the pending reservation of the identifier. False,
  // and nothing changes, for a negative amount, one above the real money, or (linked) an
  // identifier not pending.
  bool Valide(std::int32_t identifier, std::int32_t amount);
  // Linked mode: gives a pending reservation back to the spendable money.
  void Cancel(std::int32_t identifier, std::int32_t amount);
  // Linked mode: a pending reservation changes amount when the spendable money covers it.
  void Update(std::int32_t identifier, std::int32_t oldAmount, std::int32_t newAmount);
  // Gives every pending reservation back to the spendable money (before the whole account is
  // handed over).
  void DropReservations() override;

  // --- Listeners (disconnecting one not connected does nothing) ---
  TPackSignaux_PiggyBank_Manager &GetSignals() { return Signals; }
  void ConnectPiggyBankChanged(TPackSignaux_PiggyBank_Listener *listener);
  void DisconnectPiggyBankChanged(TPackSignaux_PiggyBank_Listener *listener);
  void ConnectPiggyBankChangedInterface(TPackSignaux_PiggyBank_Listener *listener);
  void DisconnectPiggyBankChangedInterface(TPackSignaux_PiggyBank_Listener *listener);

  // --- Save ---
  // Real and spendable amounts, the linked byte, the counter, the reservations.
  void FillState(TSaveWriter &writer) const override;
  void FillState(TStream &stream) const;
  // Reads what FillState wrote, reporting no change. Refused (false) with the account unchanged:
  // short bytes, a reservation count the bytes cannot hold, a negative real amount, counter or
  // reservation, and identifiers not ascending or above the counter (look-ups rely on both).
  bool LoadState(TSaveReader &reader) override;
  bool LoadState(TStream &stream);

private:
  // Sets the real money; a change of its whole units reaches the side's score.
  void SetNiveauReel(std::int32_t stored);
  // One side's part of a shared gift.
  void ReceiveAllianceShare(std::int32_t share, std::int32_t kind, TBaseUnite *unit, bool record);
  // The pending reservation of the identifier, or null.
  TReservation *FindReservation(std::int32_t identifier);

  TTeam *Team;
  std::int32_t Reel = 0;
  std::int32_t Interface = 0;
  bool LinkedInterface = false;
  std::int32_t ReservationCounter = 0;
  evector<TReservation> Reservations;
  TPackSignaux_PiggyBank_Manager Signals;
};

} // namespace Qelvane::IA
