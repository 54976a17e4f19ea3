// The unit list: deaths during nested iterations, a unit listed twice, removal and the order by
// saveable identifiers.
#include "ia/unit/tests/BaseUniteTestSupport.h"

#include <gtest/gtest.h>

namespace Qelvane::IA {
namespace {

using namespace UnitTest;

// A list that logs the deaths it hears and whether it still held the unit then.
class DeathLogList final : public TBaseUniteList {
public:
  void OnKilledEvent(TKillable *unit) override {
    Deaths.push_back(unit);
    StillHeld.push_back(Contains(static_cast<TBaseUnite *>(unit)));
  }
  std::vector<TKillable *> Deaths;
  std::vector<bool> StillHeld;
};

using UnitListTest = UnitWorld;

TEST_F(UnitListTest, DeathsDuringIterationSkipNothing) {
  TBaseUnite &a = MakeUnit();
  TBaseUnite &b = MakeUnit();
  TBaseUnite &c = MakeUnit();
  TBaseUnite &d = MakeUnit();
  TBaseUniteList list;
  for (TBaseUnite *unit : {&a, &b, &c, &d}) {
    list.Add(unit);
  }
  std::vector<TBaseUnite *> seen;
  TBaseUniteList::TIterator it(list);
  while (it.Next()) {
    seen.push_back(it.Get());
    if (it.Get() == &b) {
      b.Kill();
      c.Kill();
      EXPECT_EQ(it.Get(), nullptr) << "the current unit reads null once dead";
    }
  }
  EXPECT_EQ(seen, std::vector<TBaseUnite *>({&a, &b, &d}));
  EXPECT_EQ(list.GetCount(), 2u);
}

TEST_F(UnitListTest, UnitListedTwiceIsToldTwiceWhenGone) {
  TBaseUnite &a = MakeUnit();
  DeathLogList list;
  list.Add(&a);
  list.Add(&a);
  a.Kill();
  EXPECT_EQ(list.Deaths.size(), 2u);
  EXPECT_EQ(list.StillHeld, std::vector<bool>({false, false}));
  EXPECT_EQ(list.GetCount(), 0u);
}

TEST_F(UnitListTest, RemoveAndFront) {
  TBaseUnite &a = MakeUnit();
  TBaseUnite &b = MakeUnit();
  TBaseUniteList list;
  EXPECT_EQ(list.front(), nullptr);
  list.Add(&a);
  list.Add(&b);
  const std::uint32_t links = a.GetContainerCount();
  list.Remove(&a);
  EXPECT_FALSE(list.Contains(&a));
  EXPECT_EQ(list.front(), &b);
  EXPECT_EQ(a.GetContainerCount(), links - 1);
  list.Remove(&a);
  EXPECT_EQ(list.GetCount(), 1u) << "a unit the list does not hold is ignored";
}

TEST_F(UnitListTest, SortByUnsignedSaveableIdentifier) {
  TBaseUniteList list;
  std::vector<std::unique_ptr<TBaseUnite>> units;
  for (std::uint32_t id : {7u, 3u, 2147483648u, 12u}) {
    units.push_back(std::make_unique<TBaseUnite>(false));
    units.back()->SetObjectId(static_cast<std::int32_t>(id));
    list.Add(units.back().get());
  }
  list.Sort();
  std::vector<std::uint32_t> order;
  for (std::uint32_t i = 0; i < list.GetCount(); ++i) {
    order.push_back(static_cast<std::uint32_t>(list[i]->GetObjectId()));
  }
  EXPECT_EQ(order, std::vector<std::uint32_t>({3u, 7u, 12u, 2147483648u}));
  list.Clear();
  for (auto &unit : units) {
    unit->SetObjectId(0);
  }
}

} // namespace
} // namespace Qelvane::IA
