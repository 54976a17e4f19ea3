#include "ia/modules/PiggyBank.h"

#include "ia/Team.h"
#include "ia/save/StreamSaveReader.h"
#include "ia/save/StreamSaveWriter.h"
#include "ia/unit/BaseUnite.h"
#include "ia/world/FeedbackTextSink.h"
#include "ia/world/World.h"

#include <algorithm>
#include <limits>
#include <string>

namespace Qelvane::IA {
namespace {

bool BankFits(std::int64_t value) {
  return value >= std::numeric_limits<std::int32_t>::min() &&
         value <= std::numeric_limits<std::int32_t>::max();
}

// Whole units of a stored change, truncated toward zero.
std::int32_t BankUnits(std::int64_t stored) {
  return std::int32_t(stored / TPiggyBank::kPartsPerUnit);
}

// The accounts a gift of the side is shared among: its allies still in play in the world's order,
// then its own.
evector<TPiggyBank *> BankShareAccounts(TTeam &side) {
  evector<TPiggyBank *> accounts;
  if (TWorld *world = TWorld::GetInstance()) {
    for (TTeam *other : world->GetTeamList()) {
      if (other != nullptr && other != &side && other->IsActive() && side.IsAllie(other)) {
        if (auto *account = dynamic_cast<TPiggyBank *>(&other->PiggyBank())) {
          accounts.push_back(account);
        }
      }
    }
  }
  if (auto *account = dynamic_cast<TPiggyBank *>(&side.PiggyBank())) {
    accounts.push_back(account);
  }
  return accounts;
}

} // namespace

TPiggyBank::TPiggyBank(TTeam *team, std::int32_t initialMoney) : Team(team), Signals(this) {
  const std::int64_t stored = std::int64_t(initialMoney) * kPartsPerUnit;
  if (stored >= 0 && BankFits(stored)) {
    SetNiveauReel(std::int32_t(stored));
    Interface = Reel;
  }
}

void TPiggyBank::SetNiveauReel(std::int32_t stored) {
  const std::int32_t before = GetNiveauReel();
  Reel = stored;
  const std::int32_t after = GetNiveauReel();
  if (after != before && Team != nullptr) {
    Team->AddScore(after - before, Vector3{}, kMoneyScoreOrigin);
  }
}

bool TPiggyBank::SetMoney(std::int32_t money) {
  const std::int64_t stored = std::int64_t(money) * kPartsPerUnit;
  if (stored < 0 || !BankFits(stored)) {
    return false;
  }
  const std::int64_t change = stored - Reel;
  const std::int64_t spendable = Interface + change;
  if (change == 0) {
    return true;
  }
  if (spendable < 0 || !BankFits(spendable)) {
    return false;
  }
  SetNiveauReel(std::int32_t(stored));
  Interface = std::int32_t(spendable);
  if (BankUnits(change) != 0) {
    Signals.EmitAmountChanged(BankUnits(change));
  }
  return true;
}

bool TPiggyBank::AddMoney(std::int32_t amount) {
  const std::int64_t change = std::int64_t(amount) * kPartsPerUnit;
  if (change <= 0 || !BankFits(Reel + change) || !BankFits(Interface + change)) {
    return false;
  }
  SetNiveauReel(std::int32_t(Reel + change));
  Interface = std::int32_t(Interface + change);
  Signals.EmitAmountChanged(amount);
  return true;
}

void TPiggyBank::AddMoneySharedWithAlliance(std::int32_t amount, std::int32_t kind,
                                            TBaseUnite *unit, bool noStatistics) {
  const std::int64_t gift = std::int64_t(amount) * kPartsPerUnit;
  if (gift <= 0 || !BankFits(gift)) {
    return;
  }
  const bool record = kind != kStartingMoneyKind;
  evector<TPiggyBank *> accounts;
  if (Team != nullptr && Team->IsSharingMoney()) {
    accounts = BankShareAccounts(*Team);
  } else {
    accounts.push_back(this);
  }
  // The remainder of the division is lost, as every side gets the same share.
  const std::int64_t share = gift / std::int64_t(accounts.size());
  // A share that would overflow one account refuses the whole gift: nobody gets a part of it.
  for (const TPiggyBank *account : accounts) {
    if (!BankFits(account->Reel + share) || !BankFits(account->Interface + share)) {
      return;
    }
  }
  for (TPiggyBank *account : accounts) {
    account->ReceiveAllianceShare(std::int32_t(share), kind, unit, record);
  }
  if (!noStatistics && record && Team != nullptr) {
    Team->GetBookkeeping()->AddMoneyGained(amount, kind);
  }
}

void TPiggyBank::ReceiveAllianceShare(std::int32_t share, std::int32_t kind, TBaseUnite *unit,
                                      bool record) {
  (void)kind;
  const std::int32_t before = GetNiveauInterface();
  SetNiveauReel(Reel + share);
  Interface += share;
  const std::int32_t shown = GetNiveauInterface() - before;
  if (shown == 0) {
    return;
  }
  Signals.EmitAmountChanged(shown);
  if (unit != nullptr && unit->IsAlive() && Team != nullptr && unit->GetTeam() == Team &&
      Team == TBaseUniteNeighbours::Get().GetLocalTeam()) {
    if (IFeedbackTextSink *sink = IFeedbackTextSink::Get()) {
      sink->ShowText("+$" + std::to_string(shown), unit->GetPosition3D(), Team);
    }
  }
  if (record && Team != nullptr) {
    Team->GetBookkeeping()->AddIncome(shown);
  }
}

TPiggyBank::TReservation *TPiggyBank::FindReservation(std::int32_t identifier) {
  auto found = std::lower_bound(
      Reservations.begin(), Reservations.end(), identifier,
      [](const TReservation &reservation, std::int32_t id) { return reservation.Id < id; });
  return found != Reservations.end() && found->Id == identifier ? &*found : nullptr;
}

std::int32_t TPiggyBank::Reserve(std::int32_t amount) {
  const std::int64_t stored = std::int64_t(amount) * kPartsPerUnit;
  if (!LinkedInterface || stored < 0 || !BankFits(stored) || !BankFits(Interface - stored) ||
      ReservationCounter == std::numeric_limits<std::int32_t>::max()) {
    return 0;
  }
  ReservationCounter += 1;
  Reservations.push_back(TReservation{ReservationCounter, std::int32_t(stored)});
  Interface = std::int32_t(Interface - stored);
  if (amount != 0) {
    Signals.EmitInterfaceChanged(-amount);
  }
  return ReservationCounter;
}

bool TPiggyBank::Valide(std::int32_t identifier, std::int32_t amount) {
  const std::int64_t stored = std::int64_t(amount) * kPartsPerUnit;
  if (stored < 0 || !BankFits(stored) || Reel < stored) {
    return false;
  }
  if (LinkedInterface) {
    // Only a pending reservation is paid: anything else would take money twice or lose the
    // reservation's amount.
    TReservation *reservation = FindReservation(identifier);
    if (reservation == nullptr) {
      return false;
    }
    Reservations.EraseAt(std::uint32_t(reservation - Reservations.data()));
    SetNiveauReel(std::int32_t(Reel - stored));
  } else {
    SetNiveauReel(std::int32_t(Reel - stored));
    Interface = std::int32_t(Interface - stored);
  }
  if (amount != 0) {
    Signals.Emit(EPackSignaux_PiggyBank::Changed, -amount);
    if (!LinkedInterface) {
      Signals.Emit(EPackSignaux_PiggyBank::ChangedInterface, -amount);
    }
  }
  return true;
}

void TPiggyBank::Cancel(std::int32_t identifier, std::int32_t amount) {
  if (!LinkedInterface) {
    return;
  }
  const std::int64_t stored = std::int64_t(amount) * kPartsPerUnit;
  TReservation *reservation = FindReservation(identifier);
  if (reservation == nullptr || !BankFits(Interface + stored)) {
    return;
  }
  Interface = std::int32_t(Interface + stored);
  Reservations.EraseAt(std::uint32_t(reservation - Reservations.data()));
  if (amount != 0) {
    Signals.EmitInterfaceChanged(amount);
  }
}

void TPiggyBank::Update(std::int32_t identifier, std::int32_t oldAmount, std::int32_t newAmount) {
  if (!LinkedInterface) {
    return;
  }
  const std::int64_t stored = std::int64_t(newAmount) * kPartsPerUnit;
  const std::int64_t freed = std::int64_t(oldAmount) * kPartsPerUnit;
  TReservation *reservation = FindReservation(identifier);
  if (stored < 0 || !BankFits(stored) || Interface + freed < stored || reservation == nullptr ||
      !BankFits(Interface + freed - stored)) {
    return;
  }
  Interface = std::int32_t(Interface + freed - stored);
  reservation->Amount = std::int32_t(stored);
  const std::int64_t change = std::int64_t(oldAmount) - newAmount;
  if (change != 0) {
    Signals.EmitInterfaceChanged(std::int32_t(change));
  }
}

void TPiggyBank::DropReservations() {
  const std::int32_t before = GetNiveauInterface();
  Reservations.Clear();
  Interface = Reel;
  const std::int32_t shown = GetNiveauInterface() - before;
  if (shown != 0) {
    Signals.EmitInterfaceChanged(shown);
  }
}

void TPiggyBank::ConnectPiggyBankChanged(TPackSignaux_PiggyBank_Listener *listener) {
  Signals.Connect(EPackSignaux_PiggyBank::Changed, listener);
}
void TPiggyBank::DisconnectPiggyBankChanged(TPackSignaux_PiggyBank_Listener *listener) {
  Signals.Disconnect(EPackSignaux_PiggyBank::Changed, listener);
}
void TPiggyBank::ConnectPiggyBankChangedInterface(TPackSignaux_PiggyBank_Listener *listener) {
  Signals.Connect(EPackSignaux_PiggyBank::ChangedInterface, listener);
}
void TPiggyBank::DisconnectPiggyBankChangedInterface(TPackSignaux_PiggyBank_Listener *listener) {
  Signals.Disconnect(EPackSignaux_PiggyBank::ChangedInterface, listener);
}

void TPiggyBank::FillState(TSaveWriter &writer) const {
  writer.WriteValue<std::int32_t>(Reel);
  writer.WriteValue<std::int32_t>(Interface);
  writer.WriteValue<std::uint8_t>(LinkedInterface ? 1 : 0);
  writer.WriteValue<std::int32_t>(ReservationCounter);
  writer.WriteValue<std::uint32_t>(Reservations.size());
  for (const TReservation &reservation : Reservations) {
    writer.WriteValue<std::int32_t>(reservation.Id);
    writer.WriteValue<std::int32_t>(reservation.Amount);
  }
}

void TPiggyBank::FillState(TStream &stream) const {
  TStreamSaveWriter writer(stream);
  FillState(writer);
}

bool TPiggyBank::LoadState(TSaveReader &reader) {
  const std::int32_t reel = reader.ReadValue<std::int32_t>();
  const std::int32_t spendable = reader.ReadValue<std::int32_t>();
  const bool linked = reader.ReadValue<std::uint8_t>() != 0;
  const std::int32_t counter = reader.ReadValue<std::int32_t>();
  const std::uint32_t count = reader.ReadValue<std::uint32_t>();
  if (reader.HasFailed() || reel < 0 || counter < 0) {
    return false;
  }
  // The count is trusted only as far as the bytes go: each entry reads or fails the reader, and
  // nothing is reserved for it beforehand.
  evector<TReservation> reservations;
  std::int32_t previous = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::int32_t id = reader.ReadValue<std::int32_t>();
    const std::int32_t amount = reader.ReadValue<std::int32_t>();
    if (reader.HasFailed() || id <= previous || id > counter || amount < 0) {
      return false;
    }
    previous = id;
    reservations.push_back(TReservation{id, amount});
  }
  // The real amount goes through SetNiveauReel with the owner told nothing: the value is the
  // saved one, not a change.
  TTeam *owner = Team;
  Team = nullptr;
  SetNiveauReel(reel);
  Team = owner;
  Interface = spendable;
  LinkedInterface = linked;
  ReservationCounter = counter;
  Reservations = std::move(reservations);
  return true;
}

bool TPiggyBank::LoadState(TStream &stream) {
  TStreamSaveReader reader(stream);
  return LoadState(reader);
}

} // namespace Qelvane::IA
