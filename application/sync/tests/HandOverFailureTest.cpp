// Exceptions inside a hand-over: each is shown in an ignorable error box of its stage and thrown
// on, and the queue is left as after a normal hand-over.
#include "application/sync/tests/SyncTestSupport.h"

#include "core/platform/Event.h"
#include "core/platform/MessageBoxPresenter.h"
#include "core/runtime/Exception.h"
#include "core/runtime/MessageBox.h"
#include "core/testsupport/MessageBoxCapture.h"

#include <new>
#include <stdexcept>

namespace Qelvane::SyncTest {
namespace {

using HandOverFailure = SynchronisationFixture;

struct TFailureCase {
  const char *Name;
  std::function<void()> Throw;
  std::u16string Text;
};

const TFailureCase HandOverFailureCases[] = {
    {"EException", [] { throw EException("the unit table is broken"); },
     u"Uncatched EException : the unit table is broken"},
    {"bad_alloc", [] { throw std::bad_alloc(); }, u"NOT ENOUGH MEMORY!"},
    {"std::exception", [] { throw std::runtime_error("vector too long"); },
     u"Uncatched std::exception : vector too long"},
};

TEST_F(HandOverFailure, ItemFailureIsShownThrownOnAndLeavesTheQueueReady) {
  for (const TFailureCase &failure : HandOverFailureCases) {
    SCOPED_TRACE(failure.Name);
    TestSupport::MessageBoxCapture boxes({MBA_IgnoreOnce});
    auto *item = new TItemIA(1, Journal, nullptr, [&](TItemIA &) { failure.Throw(); });
    bool caughtAtCaller = false;
    try {
      HandOver3D();
    } catch (...) {
      caughtAtCaller = true;
    }
    EXPECT_TRUE(caughtAtCaller);
    ASSERT_EQ(boxes.Count(), 1u);
    const Platform::MessageBoxRequest box = boxes.Requests()[0];
    EXPECT_EQ(box.text, failure.Text);
    EXPECT_NE(box.caption.find(u"Quit game ?"), std::u16string::npos);
    EXPECT_EQ(box.icon, std::uint32_t(MBI_Error));
    EXPECT_EQ(box.buttons, std::uint32_t(MBB_IgnoreOnceIgnoreAlwaysQuit));
    EXPECT_FALSE(IsSynchronising3D.load());
    EXPECT_EQ(Queue->ListForIA().GetEvent().Native()->IsSet(), false);
    // The mutex is free and the simulation's turn was signalled: another thread hands over.
    std::thread simulation([&] { EXPECT_TRUE(Queue->SynchroniseFromIA(false)); });
    simulation.join();
    item->Finish();
    EXPECT_TRUE(HandOver3D());
    EXPECT_TRUE(HandOverIA());
  }
}

// Non-standard exceptions show no box but leave the hand-over the same way.
TEST_F(HandOverFailure, OtherExceptionsPassWithoutBox) {
  TestSupport::MessageBoxCapture boxes;
  auto *item = new TItem3D(1, Journal, nullptr, [](TItem3D &) { throw 42; });
  ASSERT_TRUE(HandOver3D());
  EXPECT_THROW(HandOverIA(), int);
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_TRUE(HandOver3D());
  item->Finish();
}

class TThrowingCallback final : public TSynchronisationQueueCallback {
public:
  void OnSynchronisation3D() override {
    if (Throw3D) {
      throw EException("camera lost");
    }
  }
  void OnSynchronisationIA() override {
    if (ThrowIA) {
      throw EException("order lost");
    }
  }
  bool Throw3D = false;
  bool ThrowIA = false;
};

// "Ignore always" applies to the side and stage it was answered for; the memory is process-wide,
// so this runs in a child process.
TEST_F(HandOverFailure, IgnoreAlwaysSilencesOnlyItsOwnSideAndStage) {
  EXPECT_EXIT(
      {
        TestSupport::MessageBoxCapture boxes({MBA_IgnoreAlways});
        boxes.SetDefaultAnswer(MBA_IgnoreOnce);
        TThrowingCallback callback;
        TSynchronisationQueue::RegisterCallback(&callback);
        auto attempt = [](auto &&handOver) {
          try {
            handOver();
          } catch (const EException &) {
          }
        };
        callback.Throw3D = true;
        attempt([&] { HandOver3D(); });
        attempt([&] { HandOverIA(); });
        attempt([&] { HandOver3D(); }); // ignored always: no box
        const std::size_t afterFirstStage = boxes.Count();
        callback.Throw3D = false;
        callback.ThrowIA = true;
        attempt([&] { HandOverIA(); }); // the simulation's callback stage still shows
        callback.ThrowIA = false;
        new TItemIA(1, Journal, nullptr, [](TItemIA &) { throw EException("bad order"); });
        attempt([&] { HandOver3D(); }); // the main thread's item stage still shows
        new TItem3D(2, Journal, nullptr, [](TItem3D &) { throw EException("bad unit"); });
        attempt([&] { HandOverIA(); }); // the simulation's item stage still shows
        std::exit(afterFirstStage == 1 && boxes.Count() == 4 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace Qelvane::SyncTest
