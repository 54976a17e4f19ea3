#include "ia/teams/TeamMoneyAccount.h"

#include "core/runtime/Vector.h"
#include "ia/save/SaveStream.h"

#include <limits>

namespace Qelvane::IA {
namespace {

// The plain account: amounts in parts, int32 as saved; every change is checked in 64 bits.
class TTeamMoneyPlainAccount final : public ITeamMoneyAccount {
public:
  std::int32_t GetMoney() const override { return std::int32_t(Real / kPartsPerUnit); }

  bool SetMoney(std::int32_t money) override {
    const std::int64_t parts = std::int64_t(money) * kPartsPerUnit;
    const std::int64_t change = parts - Real;
    if (parts < 0 || !Fits(parts) || std::int64_t(Shown) + change < 0 || !Fits(Shown + change)) {
      return false;
    }
    Real = std::int32_t(parts);
    Shown = std::int32_t(Shown + change);
    return true;
  }

  bool AddMoney(std::int32_t amount) override {
    const std::int64_t parts = std::int64_t(amount) * kPartsPerUnit;
    if (parts <= 0 || !Fits(Real + parts) || !Fits(Shown + parts)) {
      return false;
    }
    Real = std::int32_t(Real + parts);
    Shown = std::int32_t(Shown + parts);
    return true;
  }

  void DropReservations() override {
    std::int64_t shown = Shown;
    for (const TReservation &reservation : Reservations) {
      shown += reservation.Amount;
    }
    Shown = Fits(shown) ? std::int32_t(shown) : Real;
    Reservations.Clear();
  }

  void FillState(TSaveWriter &writer) const override {
    writer.WriteValue<std::int32_t>(Real);
    writer.WriteValue<std::int32_t>(Shown);
    writer.WriteValue<std::uint8_t>(Linked ? 1 : 0);
    writer.WriteValue<std::int32_t>(Counter);
    writer.WriteValue<std::uint32_t>(Reservations.size());
    for (const TReservation &reservation : Reservations) {
      writer.WriteValue<std::int32_t>(reservation.Id);
      writer.WriteValue<std::int32_t>(reservation.Amount);
    }
  }

  bool LoadState(TSaveReader &reader) override {
    Real = reader.ReadValue<std::int32_t>();
    Shown = reader.ReadValue<std::int32_t>();
    Linked = reader.ReadValue<std::uint8_t>() != 0;
    Counter = reader.ReadValue<std::int32_t>();
    const std::uint32_t count = reader.ReadValue<std::uint32_t>();
    Reservations.Clear();
    // A count is trusted only as far as the bytes go: each entry reads or fails the reader.
    for (std::uint32_t i = 0; i < count && !reader.HasFailed(); ++i) {
      TReservation reservation;
      reservation.Id = reader.ReadValue<std::int32_t>();
      reservation.Amount = reader.ReadValue<std::int32_t>();
      if (reader.HasFailed()) {
        break;
      }
      Reservations.push_back(reservation);
    }
    return !reader.HasFailed();
  }

private:
  struct TReservation {
    std::int32_t Id = 0;
    std::int32_t Amount = 0;
  };
  static bool Fits(std::int64_t parts) {
    return parts >= std::numeric_limits<std::int32_t>::min() &&
           parts <= std::numeric_limits<std::int32_t>::max();
  }

  std::int32_t Real = 0;
  std::int32_t Shown = 0;
  bool Linked = false;
  std::int32_t Counter = 0;
  evector<TReservation> Reservations;
};

} // namespace

std::unique_ptr<ITeamMoneyAccount> MakeTeamMoneyAccount(TTeam &) {
  return std::make_unique<TTeamMoneyPlainAccount>();
}

} // namespace Qelvane::IA
