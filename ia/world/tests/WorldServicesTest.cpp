// The small shared services: releasing a map of subscriptions and the union of flag sets.
#include "ia/messages/TokenFilter.h"
#include "ia/world/WorldServices.h"

#include <gtest/gtest.h>

namespace Qelvane::IA {
namespace {

void WorldServicesReceive(const Message::TMessage &) {}

TEST(WorldServices, ReleasedSubscriptionsAreRemovedAndTheMapEmptied) {
  Message::TMessageDispatcher dispatcher;
  const Message::TTokenTypeFilterConstructor<THiddenIdentifierFor_Killed> anyKill;
  TFastHashMap<std::int32_t, Message::TCallbackHolder *> holders;
  Message::TCallbackHolder *first = dispatcher.Subscribe(anyKill, &WorldServicesReceive, 1);
  Message::TCallbackHolder *second = dispatcher.Subscribe(anyKill, &WorldServicesReceive, 2);
  holders.FindOrInsert(3).Item->second = first;
  holders.FindOrInsert(4).Item->second = second;
  ReleaseSubscriptions(holders);
  EXPECT_TRUE(holders.empty());
  EXPECT_TRUE(first->IsRemoved());
  EXPECT_TRUE(second->IsRemoved());
  dispatcher.DispatchAll(); // the end of the tick deletes them
}

TEST(WorldServices, UnionOfFlagSets) {
  TFlagSet128 a;
  a.Words[0] = 0x11;
  a.Words[3] = 0x80000000u;
  TFlagSet128 b;
  b.Words[0] = 0x22;
  b.Words[2] = 5;
  EXPECT_EQ(UnionOf(a, a), a);
  const TFlagSet128 both = UnionOf(a, b);
  EXPECT_EQ(both.Words[0], 0x33u);
  EXPECT_EQ(both.Words[1], 0u);
  EXPECT_EQ(both.Words[2], 5u);
  EXPECT_EQ(both.Words[3], 0x80000000u);
}

} // namespace
} // namespace Qelvane::IA
