#include "application/bootstrap/ApplicationRun.h"
#include "core/platform/MessageBoxPresenter.h"
#include "core/runtime/GraphicInit.h"
#include "core/runtime/LoadingManager.h"
#include "core/runtime/MessageBox.h"
#include "core/testsupport/ChildProcessRunner.h"
#include "core/testsupport/MessageBoxCapture.h"
#include "core/testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace Qelvane {

namespace {

// A run object that logs its hooks and the loading state they see, and runs a scripted frame.
class ApplicationRunRecorder : public TApplicationRun {
public:
  void OnStart() override {
    TApplicationRun::OnStart();
    Log += Loading() ? "start(loading) " : "start ";
  }
  void OnEnd() override { Log += Loading() ? "end(loading) " : "end "; }
  void OnError() override { Log += "error "; }
  bool ShouldQuit() override {
    QuitAskedWhileLoading |= Loading();
    return FramesLeft-- <= 0;
  }
  void RunFrame() override {
    ++Frames;
    if (Frame) {
      Frame(Frames);
    }
  }
  static bool Loading() {
    return TLoadingManager::GetInstance() != nullptr && TLoadingManager::GetInstance()->IsEnabled();
  }

  std::string Log;
  int FramesLeft = 0;
  int Frames = 0;
  bool QuitAskedWhileLoading = false;
  std::function<void(int)> Frame;
};

class ApplicationRunFixture : public ::testing::Test {
protected:
  ApplicationRunFixture() {
    if (TLoadingManager::GetInstance() == nullptr) {
      Loading = std::make_unique<TLoadingManager>();
    }
  }
  std::unique_ptr<TLoadingManager> Loading;
  TestSupport::MessageBoxCapture Boxes;
};

} // namespace

TEST_F(ApplicationRunFixture, AQuitOnEntryRunsNoFrameButBothHooks) {
  ApplicationRunRecorder run;
  const std::int32_t before = GetApplicationFrameCount();
  run.Application_Run();
  EXPECT_EQ(run.Log, "start(loading) end ");
  EXPECT_FALSE(run.QuitAskedWhileLoading) << "loading is off while the loop runs";
  EXPECT_EQ(run.Frames, 0);
  EXPECT_EQ(GetApplicationFrameCount(), before);
  EXPECT_TRUE(ApplicationRunRecorder::Loading()) << "loading is switched on again";
  EXPECT_NE(run.GetStartTime(), 0u);
  EXPECT_EQ(Boxes.Count(), 0u);
}

TEST_F(ApplicationRunFixture, FramesRunUntilTheQuitTestAndAreCounted) {
  ApplicationRunRecorder run;
  run.FramesLeft = 3;
  const std::int32_t before = GetApplicationFrameCount();
  run.Application_Run();
  EXPECT_EQ(run.Frames, 3);
  EXPECT_EQ(GetApplicationFrameCount(), before + 3);
  EXPECT_EQ(run.Log, "start(loading) end ");
}

TEST_F(ApplicationRunFixture, AFailureInAFrameIsReportedAndEndsTheLoopWithoutTheEndHook) {
  struct Case {
    std::function<void()> raise;
    const char16_t *typeName;
    const char16_t *message;
  };
  const Case cases[] = {
      {[] { throw EException("device busy"); }, u"EException", u"device busy"},
      {[] { throw std::runtime_error("bad state"); }, u"runtime_error", u"bad state"},
  };
  for (const Case &c : cases) {
    TestSupport::MessageBoxCapture boxes;
    ApplicationRunRecorder run;
    run.FramesLeft = 10;
    run.Frame = [&c](int frame) {
      if (frame == 3) {
        c.raise();
      }
    };
    const std::int32_t before = GetApplicationFrameCount();
    run.Application_Run();
    EXPECT_EQ(run.Log, "start(loading) error ");
    EXPECT_EQ(GetApplicationFrameCount(), before + 2) << "the frames run before the failure";
    EXPECT_FALSE(ApplicationRunRecorder::Loading()) << "an aborted loop leaves loading off";
    TLoadingManager::GetInstance()->SetEnabled(true);
    ASSERT_EQ(boxes.Count(), 1u);
    const Platform::MessageBoxRequest box = boxes.Requests()[0];
    const std::u16string prefix =
        u"Press ignore will relaunch the map, but you will probably encounter the same "
        u"exception again.\n Unhandled ";
    ASSERT_EQ(box.text.compare(0, prefix.size(), prefix), 0);
    EXPECT_NE(box.text.find(c.typeName), std::u16string::npos);
    EXPECT_NE(box.text.find(std::u16string(u" in TApplicationRun::Application_Run : ") + c.message),
              std::u16string::npos);
    EXPECT_NE(box.caption.find(u"Quit game ?"), std::u16string::npos);
    EXPECT_EQ(box.icon, static_cast<std::uint32_t>(MBI_Error));
    EXPECT_EQ(box.buttons, static_cast<std::uint32_t>(MBB_IgnoreOnceIgnoreAlwaysQuit));
  }
}

namespace {

// Writes the text of every box to a file, for a child process that ends without clean-up.
class ApplicationRunBoxToFile final : public Platform::MessageBoxPresenter {
public:
  explicit ApplicationRunBoxToFile(std::string path) : Path(std::move(path)) {}
  int Present(const Platform::MessageBoxRequest &request) override {
    if (std::FILE *file = std::fopen(Path.c_str(), "ab")) {
      const std::u16string all = request.caption + u"|" + request.text;
      for (char16_t c : all) {
        std::fputc(static_cast<char>(c), file);
      }
      std::fclose(file);
    }
    return Platform::kMessageBoxAnswerOk;
  }

private:
  std::string Path;
};

} // namespace

TEST_F(ApplicationRunFixture, ALostGraphicsDeviceEndsTheProcessWithSeven) {
  TestSupport::TemporaryFolder folder;
  const std::string boxes = folder.PathOf("boxes.txt");
  const Platform::ProcessExit exit = TestSupport::RunInForkedChild([&boxes] {
    ApplicationRunBoxToFile presenter(boxes);
    Platform::SetMessageBoxPresenter(&presenter);
    ApplicationRunRecorder run;
    run.FramesLeft = 5;
    run.Frame = [](int) { throw EGraphicInit("no adapter"); };
    run.Application_Run();
    return 0;
  });
  EXPECT_TRUE(exit.exited);
  EXPECT_EQ(exit.exitCode, TApplicationRun::GraphicDeviceLostExitCode);
  const std::string shown = folder.ReadFile("boxes.txt");
  EXPECT_NE(shown.find("Error|Critical error: could not (re)init graphic device\n\nReason:\nno "
                       "adapter\n\nexiting..."),
            std::string::npos)
      << shown;
}

} // namespace Qelvane
