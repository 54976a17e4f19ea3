#include "ia/groups/tests/GroupTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Qelvane::IA::GroupTest {
namespace {

class GroupMembership : public GroupWorld {
protected:
  TGroup *Make(std::vector<TBaseUnite *> units) {
    evector<TBaseUnite *> list;
    for (TBaseUnite *unit : units) {
      list.push_back(unit);
    }
    return new TGroup(Groups, list);
  }
  LoggingAction *GiveAction(TGroup &group, bool production, bool pending) {
    auto action = std::make_unique<LoggingAction>(Log, production, pending);
    LoggingAction *raw = action.get();
    group.SetPathAction(std::move(action));
    return raw;
  }
  static std::uint32_t Id(const TBaseUnite &unit) {
    return static_cast<std::uint32_t>(unit.GetObjectId());
  }
  std::vector<std::string> Log;
};

TEST_F(GroupMembership, NullsAreSkippedAndEveryMemberPointsToItsGroup) {
  TBaseUnite &a = Place(0, 0);
  TBaseUnite &b = Place(0, 0);
  TGroup *group = Make({nullptr, &b, nullptr, &a, &b});
  EXPECT_EQ(std::vector<TBaseUnite *>(group->GetMembers().begin(), group->GetMembers().end()),
            (std::vector<TBaseUnite *>{&b, &a}));
  ASSERT_EQ(Groups.GetCount(), 1u);
  EXPECT_EQ(Groups.Get(0), group);
  for (TBaseUnite *unit : {&a, &b}) {
    EXPECT_EQ(unit->GetGroup(), group);
    EXPECT_TRUE(Listens(*unit, group));
  }
  EXPECT_EQ(group->GetOrderingKey(), std::min(Id(a), Id(b)));
  EXPECT_FALSE(group->HasPathAction());
  EXPECT_EQ(group->GetPendingProductionCount(), 0);

  TGroup *empty = Make({nullptr});
  EXPECT_TRUE(empty->GetMembers().empty());
  EXPECT_EQ(empty->GetOrderingKey(), 4294967295u);
  EXPECT_EQ(Groups.GetCount(), 2u) << "a group without members is still listed";
}

TEST_F(GroupMembership, AGroupFromGroupingRecordsJoinsTheUnitsOfTheFirstCountRecords) {
  TBaseUnite &a = Place(0, 0);
  TBaseUnite &b = Place(0, 0);
  TBaseUnite &c = Place(0, 0);
  TGroup *old = Make({&b});
  const TGroupingRecord records[] = {
      {10, 20, &b, true, 0}, {0, 0, nullptr, false, 1}, {5, 5, &a, false, 2}, {0, 0, &c, true, 3}};
  TGroup *group = new TGroup(Groups, records, 3);
  EXPECT_EQ(std::vector<TBaseUnite *>(group->GetMembers().begin(), group->GetMembers().end()),
            (std::vector<TBaseUnite *>{&b, &a}));
  for (TBaseUnite *unit : {&a, &b}) {
    EXPECT_EQ(unit->GetGroup(), group);
    EXPECT_TRUE(Listens(*unit, group));
  }
  EXPECT_EQ(c.GetGroup(), nullptr) << "past the count";
  EXPECT_TRUE(old->GetMembers().empty()) << "b left its old group";
  EXPECT_EQ(group->GetOrderingKey(), std::min(Id(a), Id(b)));
  EXPECT_TRUE(Groups.Contains(group));

  TGroup *none = new TGroup(Groups, nullptr, 4);
  EXPECT_TRUE(none->GetMembers().empty());
  EXPECT_TRUE(Groups.Contains(none));
}

TEST_F(GroupMembership, JoiningANewGroupLeavesTheOldOne) {
  struct Case {
    const char *name;
    bool oldHasAction;
    bool oldSurvives;
  };
  for (const Case &c : {Case{"old group with a path action", true, false},
                        Case{"old group without path action", false, true}}) {
    SCOPED_TRACE(c.name);
    Log.clear();
    TBaseUnite &a = Place(0, 0);
    TBaseUnite &b = Place(0, 0);
    TGroup *old = Make({&a});
    if (c.oldHasAction) {
      GiveAction(*old, false, false);
    }
    TGroup *joined = Make({&b, &a});
    EXPECT_EQ(a.GetGroup(), joined);
    EXPECT_TRUE(Listens(a, joined));
    EXPECT_EQ(Groups.Contains(old), c.oldSurvives);
    if (c.oldSurvives) {
      EXPECT_TRUE(old->GetMembers().empty());
      EXPECT_FALSE(Listens(a, old));
      EXPECT_EQ(old->GetOrderingKey(), 4294967295u);
    } else {
      EXPECT_EQ(Log, (std::vector<std::string>{"RemoveUnit", "deleted"}));
    }
    Groups.DeleteAll();
  }
}

TEST_F(GroupMembership, TheLastMemberLeavingDestroysAComputersGroupButNotAWaitingProductions) {
  TBaseUnite &a = Place(0, 0);
  TGroup *ordered = Make({&a});
  const std::uint8_t options[2] = {0, 0};
  ordered->SetPathAction(std::make_unique<TGroupActionPathComputer>(
      TOrderType::Move, Vector3{10, 10, 0}, ordered->GetMembers(), TUnitOffsetTable(),
      TUnitOffsetTable(), TPath(), nullptr, options, false, Vector2{0, 1}));
  ordered->RemoveUnit(&a);
  EXPECT_EQ(Groups.GetCount(), 0u);
  EXPECT_EQ(a.GetGroup(), nullptr);
  EXPECT_FALSE(Listens(a, ordered)) << "compares the address only";

  TBaseUnite &b = Place(0, 0);
  TGroup *produced = new TGroup(Groups, 2);
  GiveAction(*produced, true, true);
  produced->AddUnit(&b);
  EXPECT_EQ(b.GetGroup(), produced);
  produced->RemoveUnit(&b);
  EXPECT_TRUE(Groups.Contains(produced));
  EXPECT_TRUE(produced->HasPathAction());
  EXPECT_EQ(Log, (std::vector<std::string>{"RemoveUnit"}));

  TGroup *bare = Make({&b});
  bare->RemoveUnit(&b);
  EXPECT_TRUE(Groups.Contains(bare)) << "no path action: nothing removes the group";
}

TEST_F(GroupMembership, ADeathLeavesAsRemoveUnitDoes) {
  TBaseUnite &a = Place(0, 0);
  TBaseUnite &b = Place(0, 0);
  TGroup *group = Make({&a, &b});
  GiveAction(*group, false, false);
  a.Kill();
  EXPECT_EQ(std::vector<TBaseUnite *>(group->GetMembers().begin(), group->GetMembers().end()),
            (std::vector<TBaseUnite *>{&b}));
  EXPECT_EQ(a.GetGroup(), nullptr);
  EXPECT_FALSE(Listens(a, group));
  EXPECT_EQ(group->GetOrderingKey(), Id(b));
  EXPECT_EQ(Log, (std::vector<std::string>{"RemoveUnit"}));
  b.Kill();
  EXPECT_EQ(Groups.GetCount(), 0u);
  EXPECT_EQ(Log, (std::vector<std::string>{"RemoveUnit", "RemoveUnit", "deleted"}));
}

TEST_F(GroupMembership, AGroupDestroyedByItsListLeavesNoMemberPointingAtIt) {
  struct Case {
    const char *name;
    void (*destroy)(TGroupList &, TGroup &);
  };
  const Case cases[] = {
      {"last production reference", [](TGroupList &, TGroup &g) { g.ReleaseProductionReference(); }},
      {"teardown", [](TGroupList &list, TGroup &) { list.DeleteAll(); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TBaseUnite &a = Place(0, 0);
    TBaseUnite &b = Place(0, 0);
    TGroup *group = new TGroup(Groups, 1);
    group->AddUnit(&a);
    group->AddUnit(&b);
    c.destroy(Groups, *group);
    EXPECT_EQ(Groups.GetCount(), 0u);
    for (TBaseUnite *unit : {&a, &b}) {
      EXPECT_EQ(unit->GetGroup(), nullptr);
      EXPECT_FALSE(Listens(*unit, group));
    }
    a.Kill(); // under the sanitizer: no signal reaches the destroyed group
  }
}

TEST_F(GroupMembership, AUnitDeletedWithoutDyingLeavesItsGroup) {
  TBaseUnite &a = Place(0, 0);
  TBaseUnite &b = Place(0, 0);
  TGroup *group = Make({&a, &b});
  GiveAction(*group, false, false);
  for (auto &unit : Units) {
    if (unit.get() == &a) {
      unit.reset();
    }
  }
  EXPECT_EQ(std::vector<TBaseUnite *>(group->GetMembers().begin(), group->GetMembers().end()),
            (std::vector<TBaseUnite *>{&b}));
  EXPECT_EQ(Log, (std::vector<std::string>{"RemoveUnit"}));
}

TEST_F(GroupMembership, ReleasingAProductionReferenceOfTwoOnlyDecrements) {
  TBaseUnite &a = Place(0, 0);
  TGroup *group = new TGroup(Groups, 2);
  GiveAction(*group, true, true);
  group->AddUnit(&a);
  group->ReleaseProductionReference();
  EXPECT_TRUE(Groups.Contains(group));
  EXPECT_EQ(group->GetPendingProductionCount(), 1);
  EXPECT_EQ(a.GetGroup(), group);
  EXPECT_TRUE(Log.empty());
  group->ReleaseProductionReference();
  EXPECT_EQ(Groups.GetCount(), 0u);
  EXPECT_EQ(Log, (std::vector<std::string>{"deleted"}));
}

TEST_F(GroupMembership, ReadyReportsAndStopsReachThePathAction) {
  TBaseUnite &a = Place(0, 0);
  TGroup *group = Make({&a});
  group->NotifyUnitReady(&a, 7);
  group->StopFollowing(&a);
  EXPECT_TRUE(Log.empty()) << "without path action nothing is forwarded";
  GiveAction(*group, false, false);
  group->NotifyUnitReady(&a, 7);
  group->StopFollowing(&a);
  EXPECT_EQ(Log, (std::vector<std::string>{"ready 7", "RemoveFollower"}));
}

TEST_F(GroupMembership, AProductionGroupSavesItsFlagOnlyAndLoadsWithoutPathAction) {
  TBaseUnite &a = Place(0, 0);
  TGroup *group = new TGroup(Groups, 3);
  GiveAction(*group, true, true);
  group->AddUnit(&a);
  const std::string saved = Save(Groups);
  const std::string expected = SaveToBytes([&](TSaveWriter &writer) {
    writer.WriteValue<std::uint32_t>(1); // groups
    writer.WriteValue<std::uint32_t>(1); // members
    writer.WriteValue<std::int32_t>(a.GetObjectId());
    writer.WriteValue<std::uint32_t>(0); // key: AddUnit leaves it
    writer.WriteValue<std::uint8_t>(1);  // has a path action
    writer.WriteValue<std::uint8_t>(1);  // a production path
    writer.WriteValue<std::int32_t>(3);
  });
  EXPECT_EQ(saved, expected);

  Groups.DeleteAll();
  TGroupList loaded;
  TBytesSaveReader reader(BytesOf(saved), saved.size());
  ASSERT_TRUE(loaded.LoadState(reader.Get(), References));
  ASSERT_EQ(loaded.GetCount(), 1u);
  TGroup *back = loaded.Get(0);
  EXPECT_FALSE(back->HasPathAction());
  EXPECT_EQ(back->GetPendingProductionCount(), 3);
  EXPECT_EQ(a.GetGroup(), nullptr) << "members are linked by Relink only";
  loaded.RelinkAll();
  EXPECT_EQ(a.GetGroup(), back);
  EXPECT_TRUE(Listens(a, back));
  EXPECT_EQ(back->GetOrderingKey(), Id(a));
  loaded.DeleteAll();
}

TEST_F(GroupMembership, RelinkKeepsAUnitInTheFirstGroupThatClaimsIt) {
  TBaseUnite &a = Place(0, 0);
  TBaseUnite &b = Place(0, 0);
  const std::string saved = SaveToBytes([&](TSaveWriter &writer) {
    writer.WriteValue<std::uint32_t>(2);
    for (const std::vector<std::int32_t> &ids : {std::vector<std::int32_t>{a.GetObjectId(), a.GetObjectId()},
                                                  std::vector<std::int32_t>{b.GetObjectId(), a.GetObjectId()}}) {
      writer.WriteValue<std::uint32_t>(static_cast<std::uint32_t>(ids.size()));
      for (std::int32_t id : ids) {
        writer.WriteValue<std::int32_t>(id);
      }
      writer.WriteValue<std::uint32_t>(0);
      writer.WriteValue<std::uint8_t>(0);
      writer.WriteValue<std::int32_t>(0);
    }
  });
  TBytesSaveReader reader(BytesOf(saved), saved.size());
  ASSERT_TRUE(Groups.LoadState(reader.Get(), References));
  Groups.RelinkAll();
  ASSERT_EQ(Groups.GetCount(), 2u);
  EXPECT_EQ(Groups.Get(0)->GetMembers().size(), 1u);
  EXPECT_EQ(std::vector<TBaseUnite *>(Groups.Get(1)->GetMembers().begin(), Groups.Get(1)->GetMembers().end()),
            (std::vector<TBaseUnite *>{&b}));
  EXPECT_EQ(a.GetGroup(), Groups.Get(0));
}

} // namespace
} // namespace Qelvane::IA::GroupTest
