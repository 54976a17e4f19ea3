// The money account: the documented cases as one table of (set-up, operation, amounts, signals),
// the faults of 32-bit stored amounts and of payments of unknown reservations, the share of a gift
// among allies, and the saved bytes with damaged saves.
#include "core/files/MemoryStream.h"
#include "ia/Team.h"
#include "ia/modules/AlliancesManager.h"
#include "ia/modules/PiggyBank.h"
#include "ia/world/World.h"
#include "ia/world/tests/WorldTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Qelvane::IA {
namespace {

using TBankLog = std::vector<std::string>;

struct BankListener final : TPackSignaux_PiggyBank_Listener {
  TBankLog Log;
  void On_Signal_PiggyBank_Changed(std::int32_t change) override {
    Log.push_back("0:" + std::to_string(change));
  }
  void On_Signal_PiggyBank_Changed_Interface(std::int32_t change) override {
    Log.push_back("1:" + std::to_string(change));
  }
};

std::string BankBytes(const TPiggyBank &bank) {
  TMemoryStream stream;
  bank.FillState(stream);
  const auto *data = static_cast<const char *>(stream.GetData());
  return std::string(data, data + stream.GetSize());
}

bool BankLoad(TPiggyBank &bank, const std::string &bytes) {
  TMemoryStream stream;
  stream.Write(bytes.data(), std::uint32_t(bytes.size()));
  stream.SetPosition(0);
  return bank.LoadState(stream);
}

std::string BankHex(const std::string &bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char byte : bytes) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 15];
  }
  return hex;
}

TEST(PiggyBank, TheDocumentedCases) {
  struct Case {
    const char *What;
    std::function<void(TPiggyBank &)> SetUp;
    std::function<void(TPiggyBank &)> Operation;
    std::int32_t Reel, Interface;
    TBankLog Signals;
  };
  auto holding = [](std::int32_t money, bool linked = false) {
    return [money, linked](TPiggyBank &bank) {
      bank.SetMoney(money);
      bank.SetLinkedInterface(linked);
    };
  };
  auto reserving = [](std::int32_t money, std::int32_t reserved) {
    return [money, reserved](TPiggyBank &bank) {
      bank.SetMoney(money);
      bank.SetLinkedInterface(true);
      bank.Reserve(reserved);
    };
  };
  const Case cases[] = {
      {"SetMoney(-5)", holding(0), [](TPiggyBank &b) { b.SetMoney(-5); }, 0, 0, {}},
      {"AddMoney(-5)", holding(0), [](TPiggyBank &b) { b.AddMoney(-5); }, 0, 0, {}},
      {"AddMoney(0)", holding(7), [](TPiggyBank &b) { b.AddMoney(0); }, 7, 7, {}},
      {"AddMoney(12)", holding(7), [](TPiggyBank &b) { b.AddMoney(12); }, 19, 19, {"0:12", "1:12"}},
      {"SetMoney to the amount held", holding(100), [](TPiggyBank &b) { b.SetMoney(100); }, 100,
       100, {}},
      {"SetMoney under the reserved", reserving(100, 40), [](TPiggyBank &b) { b.SetMoney(30); },
       100, 60, {}},
      {"SetMoney over the reserved", reserving(100, 40), [](TPiggyBank &b) { b.SetMoney(50); }, 50,
       10, {"0:-50", "1:-50"}},
      {"Reserve unlinked", holding(50), [](TPiggyBank &b) { EXPECT_EQ(b.Reserve(10), 0); }, 50, 50,
       {}},
      {"Reserve linked", holding(50, true),
       [](TPiggyBank &b) {
         EXPECT_EQ(b.Reserve(10), 1);
         EXPECT_EQ(b.Reserve(5), 2);
       },
       50, 35, {"1:-10", "1:-5"}},
      {"Valide of a reservation", reserving(50, 10),
       [](TPiggyBank &b) { EXPECT_TRUE(b.Valide(1, 10)); }, 40, 40, {"0:-10"}},
      {"Cancel of a reservation", reserving(50, 10), [](TPiggyBank &b) { b.Cancel(1, 10); }, 50,
       50, {"1:10"}},
      {"Update beyond the spendable", reserving(13, 10), [](TPiggyBank &b) { b.Update(1, 10, 15); },
       13, 3, {}},
      {"Update within the spendable", reserving(20, 10), [](TPiggyBank &b) { b.Update(1, 10, 15); },
       20, 5, {"1:-5"}},
      {"Valide unlinked, too little", holding(20),
       [](TPiggyBank &b) { EXPECT_FALSE(b.Valide(0, 30)); }, 20, 20, {}},
      {"Valide unlinked", holding(50), [](TPiggyBank &b) { EXPECT_TRUE(b.Valide(0, 30)); }, 20, 20,
       {"0:-30", "1:-30"}},
      // A linked payment is checked before anything changes.
      {"Valide of an unknown identifier", reserving(50, 10),
       [](TPiggyBank &b) { EXPECT_FALSE(b.Valide(7, 10)); }, 50, 40, {}},
      {"Valide above the real money", reserving(50, 10),
       [](TPiggyBank &b) {
         EXPECT_FALSE(b.Valide(1, 60));
         EXPECT_EQ(b.GetReservations().size(), 1u);
       },
       50, 40, {}},
      // Stored amounts are 32-bit: money x 840 must fit.
      {"SetMoney at the largest amount", holding(0),
       [](TPiggyBank &b) { b.SetMoney(2556528); }, 2556528, 2556528, {"0:2556528", "1:2556528"}},
      {"SetMoney past the largest amount", holding(0),
       [](TPiggyBank &b) { b.SetMoney(2556529); }, 0, 0, {}},
      {"AddMoney past the largest amount", holding(2556528),
       [](TPiggyBank &b) { b.AddMoney(1); }, 2556528, 2556528, {}},
      {"Reserve past the largest amount", holding(10, true),
       [](TPiggyBank &b) { EXPECT_EQ(b.Reserve(2556529), 0); }, 10, 10, {}},
      {"Valide past the largest amount", holding(10),
       [](TPiggyBank &b) { EXPECT_FALSE(b.Valide(0, 2556529)); }, 10, 10, {}},
      {"Dropped reservations", reserving(50, 10), [](TPiggyBank &b) { b.DropReservations(); }, 50,
       50, {"1:10"}},
  };
  for (const Case &c : cases) {
    TPiggyBank bank(nullptr);
    c.SetUp(bank);
    BankListener listener;
    bank.ConnectPiggyBankChanged(&listener);
    bank.ConnectPiggyBankChangedInterface(&listener);
    c.Operation(bank);
    EXPECT_EQ(bank.GetNiveauReel(), c.Reel) << c.What;
    EXPECT_EQ(bank.GetNiveauInterface(), c.Interface) << c.What;
    EXPECT_EQ(listener.Log, c.Signals) << c.What;
    bank.DisconnectPiggyBankChanged(&listener);
    bank.DisconnectPiggyBankChangedInterface(&listener);
    bank.DisconnectPiggyBankChanged(&listener); // not connected: nothing
  }
}

TEST(PiggyBank, SavesItsFieldsAndNumbersOnAfterALoad) {
  TPiggyBank bank(nullptr, 100);
  EXPECT_EQ(BankHex(BankBytes(bank)), "20480100" "20480100" "00" "00000000" "00000000");
  bank.SetLinkedInterface(true);
  EXPECT_EQ(bank.Reserve(10), 1);
  EXPECT_EQ(bank.Reserve(20), 2);
  const std::string bytes = BankBytes(bank);
  TPiggyBank loaded(nullptr);
  BankListener listener;
  loaded.ConnectPiggyBankChanged(&listener);
  loaded.ConnectPiggyBankChangedInterface(&listener);
  ASSERT_TRUE(BankLoad(loaded, bytes));
  EXPECT_TRUE(listener.Log.empty()) << "a load reports no change";
  EXPECT_EQ(BankBytes(loaded), bytes);
  EXPECT_EQ(loaded.Reserve(5), 3);
  EXPECT_EQ(loaded.GetNiveauInterface(), 65);
  EXPECT_TRUE(loaded.Valide(2, 20));
  EXPECT_EQ(loaded.GetNiveauReel(), 80);
  loaded.DisconnectPiggyBankChanged(&listener);
  loaded.DisconnectPiggyBankChangedInterface(&listener);
}

TEST(PiggyBank, DamagedSavesAreRefusedAndLeaveTheAccount) {
  TPiggyBank bank(nullptr, 100);
  bank.SetLinkedInterface(true);
  bank.Reserve(10);
  bank.Reserve(20);
  const std::string good = BankBytes(bank);
  auto patched = [&good](std::size_t offset, std::string word) {
    std::string bytes = good;
    bytes.replace(offset, word.size(), word);
    return bytes;
  };
  const std::string minusOne("\xFF\xFF\xFF\xFF", 4);
  const std::string three("\x03\0\0\0", 4);
  struct Case {
    const char *What;
    std::string Bytes;
  } cases[] = {
      {"short", good.substr(0, good.size() - 1)},
      {"count past the bytes", patched(13, three)},
      {"huge count", patched(13, minusOne)},
      {"negative real money", patched(0, minusOne)},
      {"identifiers not ascending", patched(17, std::string("\x02\0\0\0", 4))},
      {"identifier above the counter", patched(25, three)},
      {"negative reservation", patched(29, minusOne)},
  };
  for (const Case &c : cases) {
    TPiggyBank target(nullptr, 7);
    EXPECT_FALSE(BankLoad(target, c.Bytes)) << c.What;
    EXPECT_EQ(target.GetNiveauReel(), 7) << c.What;
    EXPECT_TRUE(target.GetReservations().empty()) << c.What;
  }
}

// Three allied sides that share money, one enemy, and a fifth ally that surrendered.
struct BankWorld {
  WorldTest::WorldScope Scope;
  TTeam Sides[5] = {TTeam(0, 0), TTeam(1, 0), TTeam(2, 0), TTeam(3, 1), TTeam(4, 0)};
  BankWorld() {
    for (TTeam &side : Sides) {
      Scope.World->AddCamp(&side);
    }
    auto &table = *AlliancesManager::TAlliancesManager::GetInstance();
    for (std::int32_t a : {0, 1, 2, 4}) {
      for (std::int32_t b : {0, 1, 2, 4}) {
        if (a != b) {
          table.SetAllie(a, b);
        }
      }
      table.SetEnnemiBidirectionnel(a, 3);
    }
    Sides[4].SetState(TTeam::kStateSurrender);
  }
  ~BankWorld() { Scope.World.reset(); }
};

// The side's account is the full account.
TPiggyBank &Bank(TTeam &side) {
  return dynamic_cast<TPiggyBank &>(side.PiggyBank());
}

TEST(PiggyBank, AGiftIsSharedExactlyAmongTheAlliesInPlay) {
  BankWorld world;
  BankListener listener;
  Bank(world.Sides[0]).ConnectPiggyBankChanged(&listener);
  const std::int32_t displays[] = {3, 6, 10};
  for (std::int32_t display : displays) {
    Bank(world.Sides[1]).AddMoneySharedWithAlliance(10, 1, nullptr, false);
    for (std::int32_t side : {0, 1, 2}) {
      EXPECT_EQ(Bank(world.Sides[side]).GetNiveauInterface(), display) << side;
    }
  }
  EXPECT_EQ(Bank(world.Sides[0]).GetStoredReel(), 3 * 2800);
  EXPECT_EQ(listener.Log, (TBankLog{"0:3", "0:3", "0:4"}));
  EXPECT_EQ(Bank(world.Sides[3]).GetNiveauReel(), 0) << "enemy";
  EXPECT_EQ(Bank(world.Sides[4]).GetNiveauReel(), 0) << "surrendered";
  // The giver's statistics count the whole amounts; the money changes reach the scores.
  EXPECT_EQ(world.Sides[1].GetBookkeeping()->GetMoneyGained(1), 30);
  EXPECT_EQ(world.Sides[0].GetBookkeeping()->GetMoneyGained(1), 0);
  EXPECT_EQ(world.Sides[0].GetActualScore(), 10);

  // Without sharing, the giver keeps the whole gift; starting money is not counted.
  world.Sides[2].SetSharingMoney(false);
  Bank(world.Sides[2]).AddMoneyWhenStartingGame(5);
  EXPECT_EQ(Bank(world.Sides[2]).GetNiveauReel(), 15);
  EXPECT_EQ(world.Sides[2].GetBookkeeping()->GetMoneyGained(1), 0);
  Bank(world.Sides[0]).DisconnectPiggyBankChanged(&listener);
}

} // namespace
} // namespace Qelvane::IA
