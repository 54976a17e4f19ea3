// The callback registry: delivery in registration order, posts of types nobody listens to, and
// listeners that come and go while a message is being delivered.
#include "network/online/zmx/ZmxCallbackHelper.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Qelvane::ZMX {
namespace {

struct TPing {
  int Value = 0;
};
struct TPong {
  int Value = 0;
};

using Strings = std::vector<std::string>;

// A component listening for TPing, that may act on listeners (itself included) while it handles
// one: the action lives outside it, so that it may destroy its listener.
class TListener {
public:
  TListener(std::string name, Strings &heard) : Name(std::move(name)), Heard(heard) {}
  void OnPing(const TPing &ping) {
    Heard.push_back(Name + " " + std::to_string(ping.Value));
    if (Action != nullptr && *Action) {
      (*Action)();
    }
  }

  std::string Name;
  Strings &Heard;
  const std::function<void()> *Action = nullptr;
  ZmxCallbackAutoregister<TListener, TPing> Callback{this, &TListener::OnPing};
};

// A listener that never registered.
class TStranger final : public ZmxCallbackBase {
public:
  void Deliver(const void *) override {}
};

class ZmxCallbackHelperTest : public ::testing::Test {
protected:
  ZmxCallbackHelper Registry{nullptr};
  Strings Heard;
};

TEST_F(ZmxCallbackHelperTest, ListenersHearPostsInTheOrderTheyRegistered) {
  TListener first("first", Heard);
  TListener second("second", Heard);
  Registry.Post(TPing{1});
  Registry.Post(TPing{2});
  EXPECT_EQ(Heard, (Strings{"first 1", "second 1", "first 2", "second 2"}));
}

TEST_F(ZmxCallbackHelperTest, PostingATypeNobodyListensToMakesAnEmptyEntryAndCallsNothing) {
  TListener listener("listener", Heard);
  EXPECT_FALSE(Registry.HasEntry(ZmxMessageTypeOf<TPong>()));
  Registry.Post(TPong{3});
  EXPECT_TRUE(Registry.HasEntry(ZmxMessageTypeOf<TPong>()));
  EXPECT_EQ(Registry.GetListenerCount(ZmxMessageTypeOf<TPong>()), 0u);
  EXPECT_TRUE(Heard.empty());
}

TEST_F(ZmxCallbackHelperTest, AListenerGoneDuringAPostIsNotCalledAndTheOthersStillAre) {
  auto first = std::make_unique<TListener>("first", Heard);
  auto second = std::make_unique<TListener>("second", Heard);
  auto third = std::make_unique<TListener>("third", Heard);
  // The first destroys the second; the third destroys itself.
  const std::function<void()> destroySecond = [&] { second.reset(); };
  const std::function<void()> destroyThird = [&] { third.reset(); };
  first->Action = &destroySecond;
  third->Action = &destroyThird;
  Registry.Post(TPing{1});
  EXPECT_EQ(Heard, (Strings{"first 1", "third 1"}));
  EXPECT_EQ(Registry.GetListenerCount(ZmxMessageTypeOf<TPing>()), 1u);
  Heard.clear();
  Registry.Post(TPing{2});
  EXPECT_EQ(Heard, (Strings{"first 2"}));
}

TEST_F(ZmxCallbackHelperTest, AListenerMadeDuringAPostHearsTheNextOne) {
  std::unique_ptr<TListener> late;
  TListener first("first", Heard);
  const std::function<void()> makeLate = [&] {
    if (!late) {
      late = std::make_unique<TListener>("late", Heard);
    }
  };
  first.Action = &makeLate;
  Registry.Post(TPing{1});
  EXPECT_EQ(Heard, (Strings{"first 1"}));
  Registry.Post(TPing{2});
  EXPECT_EQ(Heard, (Strings{"first 1", "first 2", "late 2"}));
}

TEST_F(ZmxCallbackHelperTest, UnregisteringAStrangerChangesNothing) {
  TListener listener("listener", Heard);
  TStranger stranger;
  Registry.Unregister(ZmxMessageTypeOf<TPing>(), &stranger);
  Registry.Unregister(ZmxMessageTypeOf<TPong>(), &listener.Callback);
  Registry.Post(TPing{1});
  EXPECT_EQ(Heard, (Strings{"listener 1"}));
  EXPECT_EQ(Registry.GetListenerCount(ZmxMessageTypeOf<TPing>()), 1u);
}

} // namespace
} // namespace Qelvane::ZMX
